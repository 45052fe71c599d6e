// A signed-in program on the demo company's March 2026 whose accounts
// master is the small master of small_books.h, for running the statements
// from their menu routines on the in-memory console. Reports go to
// BALANCE.TXT (or the statement's file) and to a test printer that keeps
// the bytes it was given.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "small_books.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/printed.h"
#include "tests/support/run_keys.h"

namespace vek::test {

class StatementTest : public vek::testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (on_demo_quarter()) tree.with_demo_books();
    State& s = st();
    s.USUACOD = "HM ";
    s.CODEMP = "01";
    s.DIRARCEMP = tree.company_folder();
    s.PUCA = "1";
    s.NATU = "0";
    s.NOMEMP = "EMPRESA DE PRUEBA S.A.S.";
    set_period("03", 26);
    build_file_names();
    s.VEKM = s.MES;
    s.VEKA = "2026";  // as DIREC leaves it
    s.LPT = "LPT1.";
    mc.set_margin(1);  // as the menu loop leaves it
    const std::string root = tree.root();
    write(root + "/printer.sh",
          "#!/bin/sh\nd=$(dirname \"$0\")\ncat \"$1\" > \"$d/printed\"\necho job >> \"$d/jobs\"\n");
    ::chmod((root + "/printer.sh").c_str(), 0755);
    write(root + "/printers.txt", "LPT1. = " + root + "/printer.sh {archivo}\n");
    ::setenv("VEKTORA_IMPRESORAS", (root + "/printers.txt").c_str(), 1);
    write_books();
  }
  // Over the demo company's posted quarter (the installer's vouchers, posted
  // through the posting service) instead of the small master.
  virtual bool on_demo_quarter() const { return false; }
  // The accounts master the statements run on.
  virtual void write_books() {
    if (!on_demo_quarter()) small_books().write(resolve(st().HMAE));
  }
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    con().set_device(Device::Screen);
    con().close_printer();
    StartedProgram::TearDown();
  }

  static void write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& path) {
    std::string b;
    EXPECT_TRUE(output::read_file(path, b)) << path;
    return b;
  }

  // Runs a menu routine with the keys; a wait for a key the script lacks
  // fails the test with the screen.
  void run(std::string_view routine, std::string_view keys) { vek::testing::run_routine_keys(mc, routine, keys); }
  // Runs it until it waits for one more key, to look at the screen there.
  void run_to_wait(std::string_view routine, std::string_view keys) {
    vek::testing::run_routine_to_wait(mc, routine, keys);
  }

  // The report file of the last run, its bytes and its lines as printed.
  std::string file(const std::string& name = "BALANCE") const {
    return read(resolve("\\VEKTORA\\VEKTXT\\" + name + ".TXT"));
  }
  static std::vector<std::string> lines_of(const std::string& bytes) { return vek::testing::printed_lines(bytes); }
  std::vector<std::string> page(const std::string& name = "BALANCE") const { return lines_of(file(name)); }
  std::string printed() const { return read(tree.root() + "/printed"); }
  int jobs() const {
    return std::filesystem::exists(tree.root() + "/jobs")
               ? static_cast<int>(read(tree.root() + "/jobs").size() / 4)
               : 0;
  }
  bool on_screen_text(const std::string& utf8) const { return on_screen(utf8); }
};

// A printed line of plain text built from (report column, text) pairs: one
// column of margin, later text over earlier text.
inline std::string row(std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    if (r.size() < col + 1 + text.size()) r.resize(col + 1 + text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ') r[col + 1 + i] = text[i];
  }
  return rtrim(r);
}

// While a report runs it polls for the cancel key: a pause in the script
// lets it end before the next key (the viewer's, the level menu's) comes.
inline const std::string kReport = "{wait:100}";

inline std::string digs(const char* v) { return transform(Amount::parse(v), "9999,999,999,999.99"); }

// Every line of the report that has text, numbered by its line on the page
// ("07: ..."), for comparing a whole page and showing it on failure.
inline std::string numbered(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty()) out += (i < 10 ? "0" : "") + std::to_string(i) + ": " + to_utf8(lines[i]) + "\n";
  return out;
}

}  // namespace vek::test
