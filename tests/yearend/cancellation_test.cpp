// V96CIE1 end to end on the small year (year_end_fixture.h): the closing
// lines of period 13, the totals they leave, a second run, the refusals,
// and failures part way that must leave the books as they were.
#include <gtest/gtest.h>

#include <functional>

#include "platform/output/output.h"

#include "shell/areas.h"
#include "tests/support/os_faults.h"
#include "tests/yearend/year_end_fixture.h"
#include "yearend/cancellation.h"

namespace vek {
namespace {

using testing::YearEndTest;

class Cancellation : public YearEndTest {
 protected:
  // The closing lines the small year must get, in file order.
  static std::vector<std::string> expected_lines() {
    return {
        "0112 T Cier     1 413505*-           1 D 1500.00 C 0.00",
        "0112 T Cier     1 590505*-             D 0.00 C 1500.00",
        "0112 T Cier     2 510506*-           1 D 0.00 C 400.00",
        "0112 T Cier     2 590505*-             D 400.00 C 0.00",
        "0112 T Cier     3 613505*-           1 D 0.00 C 300.25",
        "0112 T Cier     3 590505*-             D 300.25 C 0.00",
        "0112 T Cier     1 590505*-             D 799.75 C 0.00",
        "0112 T Cier     1 360505*-             D 0.00 C 799.75",
    };
  }

  // Every class 4-7 level row of the master nets to zero over the year
  // (the posting rows do not: the cancellation uses the closing third party).
  static std::vector<std::string> result_rows_not_at_zero() {
    std::vector<std::string> out;
    auto t = master();
    for (t->go_top(); !t->eof(); t->skip()) {
      const std::string code = t->c("HMCODIGO");
      if (code[0] < '4' || code[0] > '7' || !catalog::is_level_row(code)) continue;
      if (!balance(code).is_zero()) out.push_back(rtrim(code) + " " + balance(code).str());
    }
    return out;
  }

  static Amount control(const char* field) {
    auto t = shared("HV");
    return t->seek_exact("13") ? t->n(field) : Amount::parse("-1");
  }

  // The whole state a failed run must leave untouched.
  static std::string books_state() {
    std::string s;
    for (const std::string& l : lines_of("13")) s += l + "\n";
    for (const char* code : {"413505*", "590505*", "360505*", "590505*-", "1*", "4*"})
      s += std::string(code) + " " + amount(code, "HMDEBI13").str() + "/" + amount(code, "HMCRED13").str() + "\n";
    s += control("HDEBITO").str() + "/" + control("HCREDIT").str();
    return s;
  }
};

TEST_F(Cancellation, ResultsGoToProfitAndLossAndThatToEquity) {
  run_keys("V96CIE1", cancel_keys());
  EXPECT_EQ(lines_of("13", "0112"), expected_lines()) << mc.dump();
  // The lines' fixed fields.
  auto t = shared("HO", "13");
  ASSERT_TRUE(t->locate([](const table::Table& r) { return r.c("HOCOMPR") == "0112"; }));
  EXPECT_EQ(rtrim(t->c("HOC4")), "CIERRE DEL PRESENTE EJERCICIO");
  EXPECT_EQ(t->d("HOFECHA"), Date::ymd(2026, 12, 1));
  t.reset();

  EXPECT_EQ(result_rows_not_at_zero(), std::vector<std::string>{});
  EXPECT_EQ(balance("360505*"), Amount::parse("-799.75"));
  EXPECT_EQ(balance("3*"), Amount::parse("-799.75"));
  // The period's totals and its control totals agree with its movement.
  EXPECT_EQ(month_differences("13"), std::vector<std::string>{});
  EXPECT_EQ(control("HDEBITO"), Amount::parse("3050.00"));
  EXPECT_EQ(control("HCREDIT"), Amount::parse("3050.00"));
  // The closing lines register no invoice number and move no counter.
  auto numbers = shared("HN");
  EXPECT_EQ(numbers->count(), 0);
  EXPECT_NE(mc.dump().find("Cancelaci"), std::string::npos);
}

TEST_F(Cancellation, ASecondRunReplacesTheFirst) {
  run_keys("V96CIE1", cancel_keys());
  run_keys("V96CIE1", cancel_keys());
  EXPECT_EQ(lines_of("13", "0112"), expected_lines());
  EXPECT_EQ(result_rows_not_at_zero(), std::vector<std::string>{});
  EXPECT_EQ(balance("360505*"), Amount::parse("-799.75"));
  EXPECT_EQ(month_differences("13"), std::vector<std::string>{});
}

TEST_F(Cancellation, EveryType01LineOfThePeriodGoesWhateverItsSum) {
  // A stray line of type 01 without amounts, and one with a cost centre:
  // both removed, and the centre's period-13 totals rebuilt without it.
  add_row("HS", {{"HSCODIGO", "01*"}, {"HSCUENTA", "ADMINISTRACION"}});
  add_row("HO", {{"HOCODIGO", "413505*-   800123456"}, {"HOCOMPR", "0113"}, {"HOC4", "SIN VALOR"}}, "13");
  open_books("13");
  entry::JournalLine l;
  l.code = "510506*-   900111222";
  l.centre = "01";
  l.number = "    9";
  l.date = Date::ymd(2026, 12, 10);
  l.type = "01";
  l.period = "13";
  l.debit = Amount::parse("70.00");
  entry::JournalLine other = l;
  other.code = "233505*-   900111222";
  other.centre = "";
  other.debit = Amount();
  other.credit = Amount::parse("70.00");
  ASSERT_TRUE(entry::post({l, other}));
  reset_db();
  {
    auto centres = shared("HS");
    ASSERT_TRUE(centres->seek_exact("01510506*"));
    ASSERT_EQ(centres->n("HMDEBI13"), Amount::parse("70.00"));
  }

  run_keys("V96CIE1", cancel_keys());
  EXPECT_EQ(lines_of("13", "0113"), std::vector<std::string>{});
  EXPECT_EQ(lines_of("13", "0112"), expected_lines());
  auto centres = shared("HS");
  ASSERT_TRUE(centres->seek_exact("01510506*"));
  EXPECT_EQ(centres->n("HMDEBI13"), Amount());
  EXPECT_EQ(month_differences("13"), std::vector<std::string>{});
}

TEST_F(Cancellation, MovementOfPeriod13OnAResultAccountIsNotCancelled) {
  ASSERT_TRUE(post_here("13", "110505", kA, "10.00"));
  ASSERT_TRUE(post_here("13", "413505", kA, "0", "10.00"));
  run_keys("V96CIE1", cancel_keys());
  EXPECT_EQ(lines_of("13", "0112"), expected_lines());
  EXPECT_EQ(balance("413505*"), Amount::parse("-10.00"));
}

TEST_F(Cancellation, AnAuxiliaryIsCancelledAgainstItsSixDigitDestination) {
  set_row("HM", "413510*", {{"HMN", "S"}});  // a chart row: it has auxiliaries now
  add_row("HM", {{"HMCODIGO", "41351001*"}, {"HMCUENTA", "VENTAS SEDE NORTE"}, {"HMAJUST2", "59050599      1"}});
  open_books("12");
  entry::JournalLine l;
  l.code = catalog::posting_code("41351001", kA);
  l.number = "    4";
  l.date = Date::ymd(2026, 12, 4);
  l.type = "09";
  l.period = "12";
  l.credit = Amount::parse("20.00");
  entry::JournalLine cash = l;
  cash.code = catalog::posting_code("110505", kA);
  cash.credit = Amount();
  cash.debit = Amount::parse("20.00");
  ASSERT_TRUE(entry::post({l, cash}));
  reset_db();
  run_keys("V96CIE1", cancel_keys());
  const std::vector<std::string> lines = lines_of("13", "0112");
  // The auxiliary comes after every sub-account, with its own number.
  ASSERT_EQ(lines.size(), 10u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[6], "0112 T Cier     4 41351001*-         1 D 20.00 C 0.00");
  EXPECT_EQ(lines[7], "0112 T Cier     4 590505*-           1 D 0.00 C 20.00");
  EXPECT_EQ(lines[9], "0112 T Cier     1 360505*-             D 0.00 C 819.75");
  EXPECT_EQ(result_rows_not_at_zero(), std::vector<std::string>{});
}

struct Refusal {
  const char* name;
  std::function<void()> arrange;
  std::string keys;
  std::string shown;  // on the screen when the routine waits (UTF-8)
};

TEST_F(Cancellation, RefusalsWriteNothing) {
  const std::string before = books_state();
  std::vector<Refusal> cases{
      {"not period 13", [] { in_period("03"); }, "S{Enter}", "Diciembre Cierre 13"},
      {"year closed",
       [] {
         auto t = shared("HE");
         t->go_top();
         ASSERT_TRUE(t->lock_record());
         put_fields(*t, {{"VEKES13", "1"}});
       },
       "S{Enter}", ""},
      {"unknown closing third party", [] {}, "SS77{Enter}{Enter}", "No existe"},
      {"no closing third party", [] {}, "SS{Enter}", ""},
      {"answer No to Correcto", [] {}, "SS1{Enter}N", ""},
      {"answer No to RECALCULAR", [] {}, "SN", ""},
      {"answer No to Continuar", [] {}, "N", ""},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    run_keys("V96CIE1", c.keys);
    if (!c.shown.empty()) {
      EXPECT_NE(mc.dump().find(c.shown), std::string::npos) << mc.dump();
    }
    EXPECT_EQ(books_state(), before);
    in_period("13");
    auto t = shared("HE");
    t->go_top();
    if (t->lock_record()) put_fields(*t, {{"VEKES13", " "}});
  }
}

TEST_F(Cancellation, AMissingDestinationIsListedAndNothingIsWritten) {
  const std::string before = books_state();
  set_row("HM", "613505*", {{"HMAJUST2", "599999"}});
  set_row("HM", "590505*", {{"HMAJUST2", "      "}});
  run_keys("V96CIE1", cancel_keys().substr(0, cancel_keys().size() - 7) + "{Esc}");
  EXPECT_EQ(books_state(), before);
  std::string bytes;
  ASSERT_TRUE(output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\ERRORES.TXT")), bytes));
  const std::string listing = output::as_printed(bytes);
  EXPECT_NE(listing.find("Cuenta 590505* Error Cuenta DESTINO=\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Cuenta 613505* Error Cuenta DESTINO= 599999"), std::string::npos) << listing;
  EXPECT_NE(listing.find(L("Debe crear cuentas en el Catálogo Contable")), std::string::npos) << listing;
}

// The listing is shown, not only written: the operator is never left with
// a return to the menu and no word of what is missing.
TEST_F(Cancellation, AMissingDestinationIsShownInTheViewer) {
  set_row("HM", "613505*", {{"HMAJUST2", "599999"}});
  testing::run_routine_to_wait(mc, "V96CIE1", cancel_keys().substr(0, cancel_keys().size() - 7));
  EXPECT_NE(mc.dump().find("Cuenta 613505* Error Cuenta DESTINO= 599999"), std::string::npos) << mc.dump();
}

TEST_F(Cancellation, ATableHeldElsewhereChangesNothing) {
  const std::string before = books_state();
  auto other = table::Table::open(resolve(base("HO", "13") + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(other);
  run_keys("V96CIE1", cancel_keys());  // the lock message acknowledged
  other.reset();
  EXPECT_EQ(books_state(), before);
}

// A full disk at any write of the run: before its commit point nothing of
// it reaches the books and the screen says so; from there on (its journal
// written) the whole cancellation is in the books and the screen does not
// say otherwise. The next run writes the whole cancellation.
TEST_F(Cancellation, AFailurePartWayLeavesTheBooksAsTheyWere) {
  const std::string before = books_state();
  for (long n : {0L, 1L, 3L, 8L, 20L}) {
    SCOPED_TRACE(n);
    {
      testing::FailingWrites fail(n);
      table::OsOverride guard(&fail);
      run_keys("V96CIE1", cancel_keys());
    }
    reset_db();
    if (books_state() == before) {
      EXPECT_NE(mc.dump().find("No se grab"), std::string::npos) << mc.dump();
      continue;
    }
    EXPECT_EQ(lines_of("13", "0112"), expected_lines());
    EXPECT_EQ(month_differences("13"), std::vector<std::string>{});
    EXPECT_EQ(mc.dump().find("No se grab"), std::string::npos) << mc.dump();
    EXPECT_GE(n, 3) << "the first writes come before the commit point";
    break;  // later failures fall later still
  }
  run_keys("V96CIE1", cancel_keys());
  EXPECT_EQ(lines_of("13", "0112"), expected_lines());
  EXPECT_EQ(month_differences("13"), std::vector<std::string>{});
}

}  // namespace
}  // namespace vek
