// A laid-out data tree for tests: system tables, templates, work tables and
// the demo company "01" with the year of `today`, in a fresh temporary
// folder that VEKTORA_RAIZ points at (and a private work folder in
// VEKTORA_TRABAJO). Passwords are hashed at the cheapest cost.
//
//   TEST_F(vek::testing::DataTreeTest, SignsIn) {
//     auto users = table::Table::open(tree.path("\\VEKTORA\\SYS\\VEKUSUA.VEK"));
//     EXPECT_TRUE(secret::verify_password(users->c("VEKCLAV"), tree.kAdminPassword));
//   }
//
// The first tree of a year is installed once per test program and copied
// for every DataTree after it, so a fixture costs a folder copy.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace vek::testing {

class DataTree {
 public:
  static constexpr const char* kAdminPassword = "DEMO01";
  static constexpr const char* kCompanyKey = "EMP001";
  static constexpr const char* kCompany = "01";

  explicit DataTree(Date today = Date::ymd(2026, 3, 15));
  ~DataTree();
  DataTree(const DataTree&) = delete;
  DataTree& operator=(const DataTree&) = delete;

  // The demo company's first quarter of vouchers posted as well (a tree of
  // the year of 15 March, laid over this one).
  void with_demo_books();

  const std::string& root() const { return root_; }
  std::string year() const { return year_; }                 // "26"
  std::string company_folder() const;                        // "\VEKTORA\VEK01\"
  std::string path(std::string_view dos_path) const;         // real path of a backslash path

 private:
  std::string root_, year_;
  std::string old_root_, old_work_;
  bool had_root_ = false, had_work_ = false;
};

// A test with a fresh tree, a fresh program-wide state and closed work areas.
class DataTreeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  DataTree tree;
};

}  // namespace vek::testing
