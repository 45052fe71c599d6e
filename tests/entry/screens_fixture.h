// The capture screens by voucher type run as the menu runs them, on the
// demo company's March 2026 (tests/entry/capture_fixture.h) with a few more
// accounts: VAT payable 240801, suppliers 220505 and a memorandum account
// of class 0 (010505).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "capture_fixture.h"
#include "entry/capture_screens.h"
#include "tests/support/run_keys.h"

namespace vek::test {

class ScreensTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    auto m = master();
    for (auto [code, name] : {std::pair{"240801*", "IVA POR PAGAR"}, {"220505*", "PROVEEDORES NACIONALES"},
                              {"0*", "CUENTAS DE CONTROL"}, {"01*", "CONTROL"}, {"0105*", "CONTROL FISCAL"},
                              {"010505*", "CONTROL FISCAL"}})
      add(*m, {{"HMCODIGO", code}, {"HMCUENTA", name}});
  }

  // Runs a menu routine with the keys, called directly (a lookup such as
  // CONSCTA has no menu name); a wait for a key the script lacks fails the
  // test with the screen, and so do keys left unread.
  void run_routine(void (*routine)(), std::string_view keys) {
    vek::testing::run_body_keys(mc, "the routine", routine, keys);
  }
  // Runs it until it waits for one more key, to look at the screen there;
  // the tables then closed.
  void run_routine_to_wait(void (*routine)(), std::string_view keys) {
    vek::testing::run_body_to_wait(mc, "the routine", routine, keys);
  }

 public:
  // A line of a screen whose value box asks a reference: the reference and
  // its prefix come before the detail.
  struct RefLine {
    std::string code, third, centre, reference, ref_prefix, detail, value, side;
  };
  static std::string ref_keys(const RefLine& l) {
    std::string k = l.code + "{Enter}" + l.third + "{Enter}";
    if (!l.centre.empty()) k += l.centre + "{Enter}";
    return k + l.reference + "{Enter}" + l.ref_prefix + "{Enter}" + l.detail + "{Enter}" + l.value + "{Enter}" +
           l.side + "S";
  }

 protected:
  std::string row_text(int row) const { return rtrim(mc.row_text(row)); }
};

// "Continuar" Si, F2, prefix AB; the proposed number and day 15; the end
// of the F2 mode and F10.
inline const std::string kPrefix = "S{F2}AB{Enter}";
inline const std::string kNumberAndDay = "{Enter}15{Enter}";
inline const std::string kEnd = "F{Enter}{F10}";

}  // namespace vek::test
