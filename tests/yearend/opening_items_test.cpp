// The opening open items' screens end to end on the small year
// (year_end_fixture.h) signed in on January: items of the three kinds, the
// accounts refused, the utilities and their locks, and the books that no
// item may touch.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "tests/yearend/year_end_fixture.h"
#include "yearend/opening_items.h"

namespace vek {
namespace {

using testing::YearEndTest;

class OpeningItems : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    in_period("01");
  }

  // Every item: "HOCOMPR HOC1 HOC2 HOC3 HOC31 code D debit C credit REGI n [deleted]".
  static std::vector<std::string> items() {
    auto t = shared("HI");
    t->set_order(0);
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      out.push_back(t->c("HOCOMPR") + " " + t->c("HOC1") + " " + t->c("HOC2") + " " + t->c("HOC3") + " " +
                    t->c("HOC31") + " " + t->c("HOCODIGO") + " D " + t->n("HODEBIT").str() + " C " +
                    t->n("HOCREDI").str() + " REGI " + t->n("HOREGI").str() + (t->deleted() ? " deleted" : ""));
    }
    return out;
  }

  // What no item may change: the movement, the master's January
  // columns and opening balances, the counters and control totals.
  static std::string books() {
    std::string s;
    for (const std::string& l : lines_of("01")) s += l + "\n";
    auto m = master();
    m->set_order(0);
    for (m->go_top(); !m->eof(); m->skip())
      s += m->n("HMSALDOS").str() + m->n("HMDEBI01").str() + m->n("HMCRED01").str();
    s += "\nrows " + std::to_string(m->reccount());
    auto h = thirds();
    for (h->go_top(); !h->eof(); h->skip()) s += h->n("HTNUM01").str() + " ";
    auto v = shared("HV");
    for (v->go_top(); !v->eof(); v->skip()) s += v->n("HDEBITO").str() + "/" + v->n("HCREDIT").str() + " ";
    return s;
  }

  // "Continuar" Si, F2, prefix, the document's number and day 15, one
  // line (code, third party, detail, value, Continuar Si), F to finish
  // and F10.
  static std::string item_keys(const std::string& number, const std::string& code, const std::string& third,
                               const std::string& value) {
    return "S{F2}A1{Enter}" + number + "{Enter}15{Enter}" + code + "{Enter}" + third + "{Enter}" +
           "SALDO INICIAL{Enter}" + value + "{Enter}S" + "F{Enter}{F10}";
  }
};

TEST_F(OpeningItems, EachKindKeepsItsTypeLetterAndSide) {
  const struct {
    const char* routine;
    const char* code;
    std::string expected;
  } cases[] = {
      {"V96FUN3", "110505", "0101 F FRA.   123 A1 110505*-   800123456 D 5000.00 C 0.00 REGI 1"},
      {"V96FUN4", "233505", "0601 X CxP.   123 A1 233505*-   800123456 D 0.00 C 5000.00 REGI 2"},
      {"V96FUN5", "130505", "0201 I R.C.   123 A1 130505*-   800123456 D 5000.00 C 0.00 REGI 3"},
      // An account of class 0 takes the screen's side.
      {"V96FUN4", "010505", "0601 X CxP.   123 A1 010505*-   800123456 D 0.00 C 5000.00 REGI 4"},
  };
  const std::string before = books();
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine + std::string(" ") + c.code);
    run_keys(c.routine, item_keys("123", c.code, kA, "5000"));
    expected.push_back(c.expected);
    EXPECT_EQ(items(), expected) << mc.dump();
    EXPECT_EQ(books(), before);
  }
}

// An item's document never balances, so after each item the code field
// offers the next document ("C" alone), never the last code's digits.
TEST_F(OpeningItems, AfterAnItemTheCodeOffersTheNextDocument) {
  testing::run_routine_to_wait(
      mc, "V96FUN3", "S{F2}A1{Enter}123{Enter}15{Enter}110505{Enter}" + std::string(kA) + "{Enter}SALDO{Enter}5000{Enter}S");
  const std::string line = mc.row_text(23);
  const size_t at = line.find("digo ");
  ASSERT_NE(at, std::string::npos) << mc.dump();
  EXPECT_EQ(line.substr(at + 5, 7), "C      ") << mc.dump();
  EXPECT_EQ(items().size(), 1u);
}

TEST_F(OpeningItems, BankAndWithholdingAccountsAreRefused) {
  for (const char* code : {"111005", "112005", "236540"}) {
    SCOPED_TRACE(code);
    testing::run_routine_to_wait(mc, "V96FUN3",
                                 "S{F2}A1{Enter}7{Enter}15{Enter}" + std::string(code) + "{Enter}" + kA + "{Enter}");
    EXPECT_NE(mc.dump().find("Bancaria  (1110, 1120)  ni Retenciones"), std::string::npos) << mc.dump();
    EXPECT_EQ(items(), std::vector<std::string>{});
  }
}

TEST_F(OpeningItems, TheUtilitiesMarkAndRecallUnderTheItemsLock) {
  run_keys("V96FUN3", item_keys("9", "110505", kA, "10"));
  const std::string item = "0101 F FRA.     9 A1 110505*-   800123456 D 10.00 C 0.00 REGI 1";
  // F4, F6 on the first item, F10 twice: marked.
  run_keys("V96FUN3", "S{F4}{F6}{F10}{F10}");
  EXPECT_EQ(items(), std::vector<std::string>{item + " deleted"});
  {
    // Held by another workstation: the lock message, nothing changed.
    auto other = shared("HI");
    ASSERT_TRUE(other->lock_file());
    auto t = shared("HI");
    t->go_to(1);
    ASSERT_TRUE(yearend::item_account_refused("111005"));
    EXPECT_FALSE(yearend::mark_item(*t, false));
  }
  EXPECT_EQ(items(), std::vector<std::string>{item + " deleted"});
  auto t = shared("HI");
  t->go_to(1);
  ASSERT_TRUE(yearend::mark_item(*t, false));
  t.reset();
  EXPECT_EQ(items(), std::vector<std::string>{item});
  // The screen under a held table: F6 shows the lock message.
  auto other = shared("HI");
  ASSERT_TRUE(other->lock_file());
  run_keys("V96FUN3", "S{F4}{F6}{Enter}{F10}{F10}");
  other.reset();
  EXPECT_EQ(items(), std::vector<std::string>{item});
}

// F3 lists the items of the type chosen through the movement listing
// (CONS03.TXT, then the text-printing program, cancelled at its printer).
TEST_F(OpeningItems, ThePrintListsTheItemsOfTheTypeChosen) {
  run_keys("V96FUN3", item_keys("123", "110505", kA, "5000"));
  run_keys("V96FUN4", item_keys("456", "233505", kB, "700"));
  run_keys("V96FUN3", "S{F3}{Enter}S{Enter}{wait:1}C{F10}");
  std::ifstream f(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CONS03.TXT")), std::ios::binary);
  const std::string listing((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(listing.find("Cuentas por Cobrar Iniciales"), std::string::npos) << listing;
  EXPECT_NE(listing.find("110505"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("233505"), std::string::npos) << listing;
  EXPECT_EQ(items().size(), 2u);
}

TEST_F(OpeningItems, AnAppendRefusedWritesNothing) {
  auto other = shared("HI");
  ASSERT_TRUE(other->lock_file());
  run_keys("V96FUN5", "S{F2}A1{Enter}4{Enter}15{Enter}130505{Enter}" + std::string(kA) +
                          "{Enter}SALDO{Enter}10{Enter}S{Enter}F{Enter}{F10}");
  other.reset();
  EXPECT_EQ(items(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vek
