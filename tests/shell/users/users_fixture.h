// A program signed in as the installed administrator ("HM", level 1) on the
// demo company in March 2026, with two printers in the printers setting, for
// the tests of the user catalogue, the rights and the audit log.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/period.h"
#include "shell/state.h"
#include "shell/users/user_table.h"
#include "tests/shell/signin_fixture.h"

namespace vek::testing {

class UsersTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    signed_in_as_administrator();
    std::ofstream(tree.path("\\VEKTORA\\SYS\\IMPRESORAS.TXT"), std::ios::app)
        << "CONTABILIDAD = lp -d contabilidad -o raw {archivo}\n";
  }

  // The user table as the catalogue opens it (alias HETR, shared, indexed).
  table::Table& users() {
    if (!db().find("HETR")) {
      EXPECT_TRUE(vek::users::open_shared());
    }
    return *db().find("HETR");
  }

  // The record number of a user code in the table, 0 when absent.
  uint32_t recno_of(const std::string& code) {
    table::Table& t = users();
    return t.seek_exact(code) ? t.recno() : 0;
  }

  static vek::users::Actor admin() { return {"HM", "1"}; }
  static vek::users::Actor level(const std::string& code, const std::string& n) { return {code, n}; }

  static vek::users::UserData data(const std::string& name, const std::string& level,
                                   const std::string& printer = "LPT1.") {
    return {name, "3105551234", "CALLE 1", level, printer};
  }
};

}  // namespace vek::testing
