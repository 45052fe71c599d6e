// A scratch folder per test, removed afterwards, and small table helpers.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/table/table.h"

namespace vek::table::testing {

// A new scratch folder in memory (tmpfs) when the machine has one: tests
// that crash thousands of groups spend their time in flushes otherwise,
// and a kill leaves the page cache as it is either way. Ends with "/".
inline std::string memory_scratch(const std::string& name) {
  std::string root = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : ::testing::TempDir();
  std::string tmpl = root + name + "-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make " + tmpl);
  return tmpl + "/";
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "vektable-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string p(const std::string& name) const { return dir + name; }

  // Account-master-like rows: code, name, amount, date, flag.
  std::unique_ptr<Table> accounts(const std::string& name = "HM0126.DBF") {
    Table::create(p(name), {{"HMCODIGO", 'C', 20}, {"HMCUENTA", 'C', 30}, {"HMSALDOS", 'N', 16, 2},
                            {"HMFECHA", 'D', 8}, {"HMN", 'L', 1}});
    return Table::open(p(name));
  }
  static void add(Table& t, const std::string& code, int64_t cents = 0, const std::string& name = "") {
    ASSERT_TRUE(t.append_blank());
    t.put("HMCODIGO", code);
    t.put("HMCUENTA", name.empty() ? "name " + code : name);
    t.put("HMSALDOS", vek::Amount::of(cents, 2));
  }
  static std::string code(const Table& t) { return vek::rtrim(t.c("HMCODIGO")); }

  std::string dir;
};

}  // namespace vek::table::testing
