// What a screen writes clears what it covers, and a box gives back what it
// hid: the leftovers once seen on the entry screens, the viewer and the
// unbalanced-month notice.
#include <gtest/gtest.h>

#include "entry/capture_screens.h"
#include "screens_fixture.h"
#include "shell/report_output.h"
#include "shell/vekedi.h"

namespace vek::test {
namespace {

// Each case once left a mark: the month's difference on row 3 wrote its
// last "0" over the F2 frame's right side (column 79), where it stayed
// under the lookups and boxes drawn later; "Comprobante de Diario 77" and
// "no EXISTE" were two writes with a stale character between them; the
// withholding base (18 columns from column 62) covered the box's right
// side; a voucher type's title typed over kept the tail of the old one;
// the viewer's status row kept the end of the rename prompt behind the
// new name ("copia.txtrchivo  : ..."); the unbalanced-month notice gave
// back a smaller area than its box and left the box's edges.
TEST_F(ScreensTest, EachWriteClearsWhatItCoversAndEachBoxGivesBackWhatItHid) {
  const std::string kCash = keys({"110505", "800123456", "", "CAJA", "500", "D", ""});
  {
    SCOPED_TRACE("the month's difference inside the F2 frame");
    run_routine_to_wait(V96CAP1, kPrefix + kNumberAndDay + kCash);
    EXPECT_EQ(mc.text_at(3, 79, 1), "░") << mc.dump();
    EXPECT_EQ(trim(mc.text_at(3, 61, 18)), "500.00") << mc.dump();
  }
  {
    SCOPED_TRACE("the withholding base inside its box");
    run_routine_to_wait(V96CAP9, "S{F2}AB{Enter}8{Enter}{Enter}" + kNumberAndDay +
                                     "236540{Enter}800123456{Enter}{Enter}{Enter}RETENCION{Enter}35{Enter}C" +
                                     "1000{Enter}3{Enter}");
    EXPECT_TRUE(shows("Error diferencia")) << mc.dump();
    EXPECT_EQ(mc.text_at(16, 79, 1), "│") << mc.dump();
    EXPECT_EQ(trim(mc.text_at(16, 61, 18)), "1,000.00") << mc.dump();
  }
  {
    SCOPED_TRACE("a voucher type that does not exist, in a correction");
    run_routine(V96CAP1, kPrefix + kNumberAndDay + kCash + keys({"413502", "", "", "VENTA", "", "C", ""}) + kEnd);
    run_routine_to_wait(V96CAP1, "S{F5}2{Enter}{F3}{F3}{Enter}{Enter}{Enter}{Enter}77{Enter}");
    EXPECT_EQ(mc.text_at(18, 30, 34), "Comprobante de Diario 77 no EXISTE") << mc.dump();
  }
  {
    SCOPED_TRACE("a voucher type's title typed over");
    run_routine_to_wait(V96CAP9, "S{F2}AB{Enter}8{Enter}NOMINA{Enter}");
    EXPECT_EQ(trim(mc.row_text(0)), "CAPTURAR DATOS - NOMINA") << mc.dump();
    auto types = open("HC012603", {"HC012603"});
    EXPECT_EQ(value(*types, "08", "HCNOMBRE"), "NOMINA");
  }
  {
    SCOPED_TRACE("the viewer's status row after a new name");
    mc.keys("{AltO}copia.txt{Enter}");
    EXPECT_THROW(PE("\\VEKTORA\\VEKTXT\\CONS03.TXT"), KeyScriptEnded);
    EXPECT_EQ(mc.text_at(24, 0, 54), padr("Fichero: copia.txt", 54)) << mc.dump();
  }
  {
    SCOPED_TRACE("the unbalanced-month notice");
    auto v = totals();
    change(*v, "03", {{"HDEBITO", "999"}, {"HCREDIT", "1"}});
    for (int r = 15; r <= 23; ++r) mc.say(r, 0, std::string(kCols, 'x'));
    mc.keys("{Enter}");
    NOIMPRIME();
    EXPECT_EQ(st().OPCION, "N");
    for (int r = 15; r <= 23; ++r) EXPECT_EQ(mc.row_text(r), std::string(kCols, 'x')) << r << "\n" << mc.dump();
  }
}

// The F2 frame is shaded from row 2 to 24 and from column 0 to 79; what
// the entry draws inside it stays inside. Once the account panel wrote the
// last "0" of each balance over the right side (rows 6-9), and the box of
// the voucher number cleared the top side (row 2), on every screen.
struct FrameCase {
  const char* name;
  void (*routine)();
  std::string keys;  // up to the value box of a second line on the account
  std::string code;  // the posting row the panel shows
  const char* debits;
};

std::string shade_row() {
  std::string row;
  for (int i = 0; i < kCols; ++i) row += "░";
  return row;
}

const FrameCase kFrameCases[] = {
    {"invoices", V96CAP1,
     kPrefix + kNumberAndDay + CaptureTest::keys({"130505", "800123456", "", "VENTA", "1000", "{Enter}", ""}) +
         "130505{Enter}{Enter}",
     "130505*-   800123456", "1,000.00"},
    {"cash receipts", V96CAP2,
     kPrefix + kNumberAndDay +
         ScreensTest::ref_keys({"110505", "800123456", "", "7", "FA", "ABONO", "500", "{Enter}"}) +
         "110505{Enter}{Enter}",
     "110505*-   800123456", "500.00"},
    {"disbursements", V96CAP4,
     kPrefix + kNumberAndDay + "1234{Enter}" +
         ScreensTest::ref_keys({"513525", "800123456", "01", "9", "", "ARRIENDO", "300", "{Enter}"}) +
         "513525{Enter}{Enter}{Enter}",
     "513525*-   800123456", "300.00"},
    {"various vouchers", V96CAP9,
     kPrefix + "8{Enter}{Enter}" + kNumberAndDay +
         ScreensTest::ref_keys({"510506", "800123456", "", "", "", "NOMINA", "250", "{Enter}"}) +
         "510506{Enter}{Enter}",
     "510506*-   800123456", "250.00"},
};

TEST_F(ScreensTest, TheAccountPanelKeepsItsBalancesInsideTheFrame) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    run_routine_to_wait(c.routine, c.keys);
    ASSERT_EQ(mc.text_at(5, 49, 30), "▒▒▒▒▒▒Tercero en Balance▒▒▒▒▒▒") << c.code << "\n" << mc.dump();
    const std::pair<const char*, std::string> lines[] = {
        {"Sdo Anterior", "0.00"}, {"Débitos....+", c.debits}, {"Créditos...-", "0.00"}, {"Nvo Saldo..=", c.debits}};
    int row = 6;
    for (const auto& [label, amount] : lines) {
      EXPECT_EQ(mc.text_at(row, 49, 12), label) << mc.dump();
      EXPECT_EQ(trim(mc.text_at(row, 61, 18)), amount) << mc.dump();
      EXPECT_EQ(mc.text_at(row, 79, 1), "░") << "row " << row << "\n" << mc.dump();
      ++row;
    }
    for (int r = 3; r <= 23; ++r) EXPECT_EQ(mc.text_at(r, 79, 1), "░") << "row " << r << "\n" << mc.dump();
  }
}

TEST_F(ScreensTest, TheVoucherNumberBoxLeavesTheFramesTopSide) {
  const std::string kLines = keys({"110505", "800123456", "", "CAJA", "500", "D", ""}) +
                             keys({"413502", "", "", "VENTA", "", "C", ""});
  const struct {
    const char* name;
    void (*routine)();
    std::string keys;
    const char* prompt;  // the prompt the screen waits on
  } cases[] = {
      {"the prefix", V96CAP1, "S{F2}", "Prefijo"},
      {"the first number", V96CAP1, kPrefix, "Factura (Vta/Servic)"},
      // The header box of the voucher before stood on row 2.
      {"the next voucher's number", V96CAP1, kPrefix + kNumberAndDay + kLines + "{Enter}", "Factura (Vta/Servic)"},
      {"the next voucher's number, various vouchers", V96CAP9,
       kPrefix + "8{Enter}{Enter}" + kNumberAndDay +
           ScreensTest::ref_keys({"510506", "800123456", "", "", "", "NOMINA", "250", "D"}) +
           ScreensTest::ref_keys({"413502", "", "", "", "", "NOMINA", "", "C"}) + "{Enter}",
       "Documento Interno"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_routine_to_wait(c.routine, c.keys);
    EXPECT_TRUE(shows(c.prompt)) << mc.dump();
    EXPECT_EQ(mc.row_text(2), shade_row()) << mc.dump();
  }
}

}  // namespace
}  // namespace vek::test
