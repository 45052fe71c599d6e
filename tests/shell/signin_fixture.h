// A program started as VEKTORA starts it, on a laid-out data tree and the
// in-memory console, for the tests of the sign-in chain and the menu.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/period.h"
#include "shell/secret.h"
#include "shell/state.h"
#include "shell/vektora.h"
#include "tests/support/fixture.h"

namespace vek::testing {

class StartedProgram : public DataTreeTest {
 protected:
  void SetUp() override {
    DataTreeTest::SetUp();
    mc.set_today(Date::ymd(2026, 3, 15));
    start_up_settings();
    start_up_defaults();
    system_table_names();
    draw_frame();
  }

  // The keys of a whole sign-in: password, the stray seventh key, company
  // key, the month's letter and the year.
  static std::string sign_in_keys(const std::string& month = "M", const std::string& year = "26") {
    return std::string(DataTree::kAdminPassword) + "{Enter}" + DataTree::kCompanyKey + month +
           year + "{Enter}";
  }

  // As after a whole sign-in of the installed administrator ("HM", level 1)
  // on the demo company, period `mes` of 2026, without the screens.
  void signed_in_as_administrator(std::string_view mes = "03") {
    State& s = st();
    s.USUACOD = "HM ";
    s.USUAAUT = "1";
    s.CODEMP = DataTree::kCompany;
    s.DIRARCEMP = tree.company_folder();
    set_period(mes, 26);
    build_file_names();
  }

  std::unique_ptr<table::Table> open_sys(const std::string& name) {
    auto t = table::Table::open(tree.path("\\VEKTORA\\SYS\\" + name + ".VEK"));
    if (!t) throw std::runtime_error(name + " is held open");
    t->set_index({tree.path("\\VEKTORA\\SYS\\" + name + ".NTX")});
    return t;
  }

  void add_user(const std::string& code, const std::string& password, const std::string& level) {
    auto users = open_sys("VEKUSUA");
    ASSERT_TRUE(users->append_blank());
    users->put("VEKCODI", code);
    users->put("VEKCLAV", secret::hash_password(password, secret::Cost::Minimum));
    users->put("VEKUSUA", "USUARIO " + code);
    users->put("VEKNIVE", level);
    users->commit();
  }

  // A colour string's standard pair as the screen reports it ("W/BG+" is
  // "W*/BG").
  static std::string canon(std::string_view colour) {
    return colour_name(parse_colour_pair(colour.substr(0, colour.find(','))));
  }

  // Whether any screen row shows `text`.
  bool on_screen(const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (mc.row_text(r).find(text) != std::string::npos) return true;
    return false;
  }

  MemoryConsole mc;
  ConScope scope{mc};
};

}  // namespace vek::testing
