// The utilities of the capture browse (delete, recall, recount) and the
// go-to-record prompt: each key changes the movement and its totals
// together or not at all, and a lock held elsewhere changes nothing.
#include <gtest/gtest.h>

#include "capture_fixture.h"

namespace vek::test {
namespace {

class UtilitiesTest : public CaptureTest {
 protected:
  // Voucher 1 AB: 500.00 debit to cash (record 1), 500.00 credit to sales
  // (record 2) and a line of 0 on cash (record 3), all for 800123456.
  void SetUp() override {
    CaptureTest::SetUp();
    TestScreen screen;
    run(screen, "S{F2}AB{Enter}{Enter}15{Enter}" +
                    keys({"110505", "800123456", "", "CAJA", "500", "D", ""}) +
                    keys({"413502", "", "", "VENTA", "", "C", ""}) +
                    keys({"110505", "", "", "CERO", "0", "D", ""}) + "F{Enter}{F10}");
  }


 public:
  // The month's figures that the utilities must keep in step.
  struct Figures {
    std::string debits, credits, cash, counter;
    bool operator==(const Figures&) const = default;
  };
  Figures figures() {
    auto v = totals();
    auto m = master();
    auto t = third_parties();
    return {value(*v, "03", "HDEBITO"), value(*v, "03", "HCREDIT"),
            value(*m, "110505*-   800123456", "HMDEBI03"), value(*t, " 800123456", "HTNUM03")};
  }

 protected:
  bool deleted(uint32_t recno) {
    auto mov = movement();
    mov->go_to(recno);
    return mov->deleted();
  }
};

std::ostream& operator<<(std::ostream& os, const UtilitiesTest::Figures& f) {
  return os << f.debits << "/" << f.credits << " cash " << f.cash << " counter " << f.counter;
}

TEST_F(UtilitiesTest, DeleteMarksOnlyALineOfZeroAndLowersTheCounter) {
  const Figures start{"500.00", "500.00", "500.00", "3"};
  ASSERT_EQ(figures(), start);
  ASSERT_TRUE(books_agree());
  TestScreen screen;
  // A line with a value is not marked.
  run_to_wait(screen, "S{F4}{F6}");
  EXPECT_TRUE(shows("No se puede marcar el registro para borrar.")) << mc.dump();
  EXPECT_TRUE(shows("Tiene un valor Débito de             500.00")) << mc.dump();
  reset_db();
  EXPECT_FALSE(deleted(1));
  EXPECT_EQ(figures(), start);
  // The line of zero is marked; only its third party's counter moves.
  run(screen, "S{Down}{Down}{F4}{F6}{F10}");
  EXPECT_TRUE(deleted(3));
  EXPECT_EQ(figures(), (Figures{"500.00", "500.00", "500.00", "2"}));
  EXPECT_TRUE(books_agree());
}

TEST_F(UtilitiesTest, RecallBringsBackALineMarkedElsewhereAndRaisesTheCounter) {
  run(*std::make_unique<TestScreen>(), "S{Down}{Down}{F4}{F6}{F10}");
  ASSERT_TRUE(deleted(3));
  // The screen stands on the marked line, as when another workstation
  // marked it under the cursor.
  ASSERT_TRUE(MVTOMENU());
  db().find("HMOV")->go_to(3);
  mc.keys("{F7}");
  UTILITA();
  EXPECT_FALSE(deleted(3));
  EXPECT_EQ(figures(), (Figures{"500.00", "500.00", "500.00", "3"}));
  EXPECT_TRUE(books_agree());
  // On a line that is not marked F7 changes nothing.
  db().find("HMOV")->go_to(1);
  mc.keys("{F7}");
  UTILITA();
  EXPECT_EQ(figures(), (Figures{"500.00", "500.00", "500.00", "3"}));
  EXPECT_EQ(mc.keys_pending(), 0u);
}

TEST_F(UtilitiesTest, RecountRebuildsDamagedControlTotalsFromTheMovement) {
  {
    auto v = totals();
    change(*v, "03", {{"HDEBITO", "999"}, {"HCREDIT", "1"}});
  }
  ASSERT_FALSE(books_agree());
  TestScreen screen;
  // F10 would refuse to leave with the damaged totals; after F8 it leaves.
  run(screen, "S{F4}{F8}{F10}");
  EXPECT_EQ(figures(), (Figures{"500.00", "500.00", "500.00", "3"}));
  EXPECT_EQ(st().DEBITOS, Amount::parse("500"));
  EXPECT_EQ(st().CREDITO, Amount::parse("500"));
  EXPECT_TRUE(books_agree());
}

TEST_F(UtilitiesTest, AUtilityMeetingALockHeldElsewhereChangesNothing) {
  {
    auto v = totals();
    change(*v, "03", {{"HDEBITO", "999"}, {"HCREDIT", "1"}});
  }
  const Figures damaged{"999.00", "1.00", "500.00", "3"};
  TestScreen screen;
  {
    auto other = totals();  // another workstation holds the control totals
    ASSERT_TRUE(other->lock_file());
    run_to_wait(screen, "S{F4}{F8}");
    EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
    EXPECT_EQ(st().DEBITOS, Amount::parse("999"));
    reset_db();
  }
  EXPECT_EQ(figures(), damaged);
  {
    auto other = third_parties();
    ASSERT_TRUE(other->lock_file());
    run_to_wait(screen, "S{Down}{Down}{F4}{F6}");
    EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
    reset_db();
  }
  EXPECT_FALSE(deleted(3));
  EXPECT_EQ(figures(), damaged);
}

TEST_F(UtilitiesTest, GoToRecordFindsVisibleLinesOnly) {
  TestScreen screen;
  run_to_wait(screen, "S{F5}2{Enter}");
  // The line found is current; the page stays full, so it stands under
  // the first line of the month.
  EXPECT_EQ(mc.text_at(5, 0, 7), "►413502") << mc.dump();
  reset_db();
  run(screen, "S{Down}{Down}{F4}{F6}{F10}");
  run_to_wait(screen, "S{F5}3{Enter}");
  EXPECT_TRUE(shows("¡No Existe!")) << mc.dump();
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

TEST_F(UtilitiesTest, TheAccountPanelShowsTheThirdPartysBalanceOnTheAccount) {
  TestScreen screen;
  run_to_wait(screen, "S{F2}AB{Enter}{Enter}15{Enter}110505{Enter}800123456{Enter}");
  EXPECT_EQ(mc.text_at(5, 49, 30), "▒▒▒▒▒▒Tercero en Balance▒▒▒▒▒▒") << mc.dump();
  const std::pair<const char*, const char*> lines[] = {
      {"Sdo Anterior", "0.00"}, {"Débitos....+", "500.00"}, {"Créditos...-", "0.00"}, {"Nvo Saldo..=", "500.00"}};
  int row = 6;
  for (const auto& [label, amount] : lines) {
    EXPECT_EQ(mc.text_at(row, 49, 12), label) << mc.dump();
    EXPECT_EQ(trim(mc.text_at(row, 61, 18)), amount) << mc.dump();
    EXPECT_EQ(mc.text_at(row++, 79, 1), "░") << mc.dump();
  }
  EXPECT_EQ(rtrim(mc.text_at(9, 2, 27)), " 800123456...PROVEEDOR SA") << mc.dump();
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

// The browse once F5 found no line, F6 deleted the last one or F2 ended:
// it used to stand on the end of the file, an empty page ("4/ 3"), or to
// show only the last line posted. It returns to the line it stood on (or
// the nearest) with the page full.
TEST_F(UtilitiesTest, AfterACommandTheBrowseStandsOnItsLineWithAFullPage) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<const char*> rows;  // the accounts from row 4 down
    int cursor;                     // the row of the cursor's marker
    const char* counter;
  };
  // One after the other, on the same month: line 3 is deleted first.
  const Case cases[] = {
      {"F6 on the last line", "S{Down}{Down}{F4}{F6}", {"110505", "413502", ""}, 5, "    2/    3"},
      {"F5 with a number no line has", "S{Down}{F5}9{Enter}{Enter}", {"110505", "413502", ""}, 5, "    2/    3"},
      {"F2 ended", "S{Down}{F2}AB{Enter}{Enter}16{Enter}" + keys({"110505", "800123456", "", "CAJA", "70", "D", ""}) +
                       keys({"413502", "", "", "VENTA", "", "C", ""}) + "F{Enter}",
       {"110505", "413502", "110505", "413502", ""}, 5, "    2/    5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen screen;
    run_to_wait(screen, c.keys);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(trim(mc.text_at(4 + static_cast<int>(i), 1, 6)), c.rows[i]) << "row " << 4 + i << "\n" << mc.dump();
    EXPECT_EQ(mc.text_at(c.cursor, 0, 1), "►") << mc.dump();
    EXPECT_EQ(mc.text_at(24, 69, 11), c.counter) << mc.dump();
    reset_db();
  }
}

}  // namespace
}  // namespace vek::test
