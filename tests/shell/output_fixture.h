// The report output tests' world: the in-memory screen over a fresh data
// root (VEKTORA_RAIZ) with a private work folder, and a test printer: a
// script that records its arguments and the bytes of the file it was given.
// The printers setting names it "LPT1." and "OTRA".
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/output/output.h"
#include "screen_fixture.h"

namespace vek::test {

class OutputTest : public ScreenTest {
 protected:
  std::string root;

  void SetUp() override {
    ScreenTest::SetUp();
    std::string t = (std::filesystem::temp_directory_path() / "vekrepXXXXXX").string();
    root = ::mkdtemp(t.data());
    keep("VEKTORA_RAIZ", root);
    keep("VEKTORA_TRABAJO", root + "/trabajo");
    keep("VEKTORA_IMPRESORAS", "");
    mc.set_margin(1);  // as the menu loop leaves it
    write("printer.sh",
          "#!/bin/sh\n"
          "d=$(dirname \"$0\")\n"
          "printf '%s\\n' \"$@\" > \"$d/args\"\n"
          "cat \"$1\" > \"$d/bytes\"\n"
          "echo job >> \"$d/jobs\"\n");
    ::chmod((root + "/printer.sh").c_str(), 0755);
    write("VEKTORA/SYS/IMPRESORAS.TXT", "LPT1. = " + root + "/printer.sh {archivo} {titulo}\n" +
                                            "OTRA = " + root + "/printer.sh {archivo} otra\n");
    st().LPT = "LPT1.";
  }

  void TearDown() override {
    con().set_device(Device::Screen);
    con().close_printer();
    ScreenTest::TearDown();
    for (auto& [name, value, had] : saved_)
      had ? ::setenv(name.c_str(), value.c_str(), 1) : ::unsetenv(name.c_str());
    std::filesystem::remove_all(root);
  }

  void write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = root + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string read(const std::string& rel) const {
    std::string b;
    EXPECT_TRUE(output::read_file(root + "/" + rel, b)) << rel;
    return b;
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(root + "/" + rel); }
  // What the test printer received.
  int jobs() const { return exists("jobs") ? static_cast<int>(read("jobs").size() / 4) : 0; }
  std::string job_args() const { return read("args"); }
  std::string job_bytes() const { return read("bytes"); }

 private:
  void keep(const std::string& name, const std::string& value) {
    const char* old = ::getenv(name.c_str());
    saved_.push_back({name, old ? old : "", old != nullptr});
    value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
  }
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

}  // namespace vek::test
