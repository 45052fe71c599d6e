// The inflation adjustment end to end on the small year (year_end_fixture.h)
// signed in on March: the percentages kept by V96CAP11, the voucher V96CAP10
// writes, its totals, a rerun, the refusals and a kill at every write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "tests/support/os_faults.h"
#include "tests/yearend/year_end_fixture.h"
#include "yearend/exclusive.h"
#include "yearend/inflation.h"

namespace vek {
namespace {

using testing::YearEndTest;

TEST(AdjustmentText, BasesDetailsAndAmounts) {
  const struct {
    const char *base, *percent, *shown, *amount;
  } cases[] = {
      {"1234567", "1.50", "      1'234,567", "18519"},
      {"500", "1.50", "       '   ,500", "8"},
      {"1234567890", "1.50", "  1,234'567,890", "18518518"},
      {"3000.00", "1.15", "       '  3,000", "35"},   // 34.50: halves away from zero
      {"-1234567", "1.50", "     -1'234,567", "-18519"},
      {"-999", "1.50", "       '  -,999", "-15"},   // the minus in the blank before the digits
      {"20.00", "1.50", "       '   , 20", "0"},     // an adjustment that rounds to zero
      {"-3000.00", "1.15", "       ' -3,000", "-35"},
      {"999999999999", "0.01", "999,999'999,999", "100000000"},
      {"1234567.49", "-2.00", "      1'234,567", "-24691"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(yearend::adjustment_base(Amount::parse(c.base)), c.shown);
    EXPECT_EQ(yearend::adjustment_amount(Amount::parse(c.base), Amount::parse(c.percent)), Amount::parse(c.amount));
  }
  EXPECT_EQ(yearend::adjustment_detail(Amount::parse("1.50"), Amount::parse("1234567")),
            "PAAG  1.50 SOBRE $       1'234,567");
  EXPECT_EQ(yearend::adjustment_detail(Amount::parse("1.50"), Amount::parse("1234567")).size(), 34u);
  // Bases the detail cannot hold are refused, never cut.
  for (const char* base : {"1000000000000", "-1000000000000", "-999999999999", "-100000000000"}) {
    SCOPED_TRACE(base);
    EXPECT_THROW(yearend::adjustment_base(Amount::parse(base)), AmountOverflow);
  }
}

class Inflation : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    // A small balance whose adjustment rounds to zero.
    ASSERT_TRUE(post_here("01", "130505", kA, "20.00"));
    ASSERT_TRUE(post_here("01", "413505", kA, "0", "20.00"));
    // The chart's 159205* (adjustments) and 470505* (monetary correction).
    set_row("HM", "110505*", {{"HMI", "S"}, {"HMAJUST1", "159205"}, {"HMAJUST2", "470505        1"}});
    for (const char* code : {"130505*", "233505*"})
      set_row("HM", code, {{"HMI", "S"}, {"HMAJUST1", "159205"}, {"HMAJUST2", "470505"}});
    set_percent(3, "1.50");
    in_period("03");
  }

  static void set_percent(int month, const std::string& p) {
    auto t = shared("HP");
    t->go_top();
    ASSERT_FALSE(t->eof());
    ASSERT_TRUE(t->lock_record());
    put_fields(*t, {{"HMAJP" + strzero(month, 2), p}});
  }
  static Amount percent(int month) {
    auto t = shared("HP");
    t->go_top();
    return t->n("HMAJP" + strzero(month, 2));
  }

  static std::string code(const char* account, const char* third = "") {
    return std::string(account) + "*-" + std::string(7, ' ') + padl(third, 5);
  }

  // March's voucher for p = 1.50: 110505 holds 1,500.00 at the end of
  // February (23 after rounding 22.50), 130505 20.00 (0.30: zero), 233505
  // a credit of 400.00 (-6).
  static std::vector<std::string> expected_voucher() {
    return {
        "0703 G AxI.     1 " + code("159205") + " D 23.00 C 0.00",
        "0703 G AxI.     1 " + code("470505", "1") + " D 0.00 C 23.00",
        "0703 G AxI.     2 " + code("159205") + " D 0.00 C 0.00",
        "0703 G AxI.     2 " + code("470505") + " D 0.00 C 0.00",
        "0703 G AxI.     3 " + code("159205") + " D 0.00 C 6.00",
        "0703 G AxI.     3 " + code("470505") + " D 6.00 C 0.00",
    };
  }

  static Amount control(const char* mes, const char* field) {
    auto t = shared("HV");
    return t->seek_exact(mes) ? t->n(field) : Amount::parse("-1");
  }

  // What a failed or refused run must leave untouched.
  static std::string books_state() {
    std::string s;
    for (const std::string& l : lines_of("03")) s += l + "\n";
    for (const char* code : {"159205*", "470505*", "1*", "110505*", "470505*-           1"})
      s += std::string(code) + " " + amount(code, "HMDEBI03").str() + "/" + amount(code, "HMCRED03").str() + "\n";
    s += control("03", "HDEBITO").str() + "/" + control("03", "HCREDIT").str();
    return s;
  }

  // Every line of March's file, deleted ones too, with its HOREGI.
  static std::vector<std::string> record_numbers() {
    auto t = shared("HO", "03");
    t->set_order(0);
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      out.push_back(std::to_string(r) + (t->deleted() ? " deleted " : " ") + t->n("HOREGI").str());
    }
    return out;
  }
  static std::vector<std::string> numbered(size_t n) {
    std::vector<std::string> out;
    for (size_t r = 1; r <= n; ++r) out.push_back(std::to_string(r) + " " + std::to_string(r));
    return out;
  }

  void expect_voucher_in_books() {
    EXPECT_EQ(lines_of("03", "0703"), expected_voucher()) << mc.dump();
    EXPECT_EQ(month_differences("03"), std::vector<std::string>{});
    EXPECT_EQ(control("03", "HDEBITO"), Amount::parse("354.25"));
    EXPECT_EQ(control("03", "HCREDIT"), Amount::parse("354.25"));
    EXPECT_EQ(record_numbers(), numbered(lines_of("03").size()));
  }

  // Continuar, Correcto Si, the closing acknowledge.
  static std::string generate_keys() { return "SS{Enter}"; }
};

TEST_F(Inflation, TheMonthsVoucherAdjustsEveryFlaggedBalance) {
  run_keys("V96CAP10", generate_keys());
  expect_voucher_in_books();
  auto t = shared("HO", "03");
  ASSERT_TRUE(t->locate([](const table::Table& r) { return r.c("HOCOMPR") == "0703"; }));
  EXPECT_EQ(rtrim(t->c("HOC4")), "PAAG  1.50 SOBRE $        '  1,500");
  EXPECT_EQ(t->d("HOFECHA"), Date::ymd(2026, 3, 1));
  t.reset();
  EXPECT_EQ(balance("159205*", 3), Amount::parse("17.00"));
  EXPECT_EQ(balance("470505*", 3), Amount::parse("-17.00"));
  EXPECT_EQ(balance("470505*-           1", 3), Amount::parse("-23.00"));
  // Type 07 registers no number.
  EXPECT_EQ(shared("HN")->count(), 0);
  EXPECT_NE(mc.dump().find("PAAG"), std::string::npos) << mc.dump();
  // Both checks went through the three flagged rows.
  EXPECT_EQ(mc.text_at(6, 40, 13) + "|" + mc.text_at(6, 60, 13), "Registro    3|Registro    3") << mc.dump();
}

// Every "07" line of the month goes before the voucher is written: one
// typed by hand with a cost centre (its centre totals go with it), a
// voucher of zero lines left by an earlier run, and the earlier voucher.
TEST_F(Inflation, ARerunReplacesEveryType07LineOfTheMonth) {
  add_row("HS", {{"HSCODIGO", "01*"}, {"HSCUENTA", "ADMINISTRACION"}});
  open_books("03");
  entry::JournalLine l;
  l.code = catalog::posting_code("510506", kB);
  l.centre = "01";
  l.number = "    9";
  l.date = Date::ymd(2026, 3, 10);
  l.type = "07";
  l.period = "03";
  l.debit = Amount::parse("70.00");
  entry::JournalLine other = l;
  other.code = catalog::posting_code("233505", kB);
  other.centre = "";
  other.debit = Amount();
  other.credit = Amount::parse("70.00");
  ASSERT_TRUE(entry::post({l, other}));
  reset_db();
  add_row("HO", {{"HOCODIGO", code("159205")}, {"HOCOMPR", "0703"}, {"HOC4", "SIN VALOR"}}, "03");

  run_keys("V96CAP10", generate_keys());
  expect_voucher_in_books();
  {
    auto centres = shared("HS");
    ASSERT_TRUE(centres->seek_exact("01510506*"));
    EXPECT_EQ(centres->n("HMDEBI03"), Amount());
  }
  run_keys("V96CAP10", generate_keys());
  expect_voucher_in_books();
}

TEST_F(Inflation, JanuaryAdjustsTheOpeningBalances) {
  set_row("HM", "110505*", {{"HMSALDOS", "1000.00"}});
  set_percent(1, "2.00");
  in_period("01");
  run_keys("V96CAP10", generate_keys());
  EXPECT_EQ(lines_of("01", "0701"),
            (std::vector<std::string>{"0701 G AxI.     1 " + code("159205") + " D 20.00 C 0.00",
                                      "0701 G AxI.     1 " + code("470505", "1") + " D 0.00 C 20.00"}));
  EXPECT_EQ(month_differences("01"), std::vector<std::string>{});
}

struct Refusal {
  const char* name;
  std::function<void()> arrange;
  std::string keys;
  std::string shown;  // on the screen at the end (UTF-8)
};

TEST_F(Inflation, RefusalsWriteNothing) {
  const std::string before = books_state();
  const std::vector<Refusal> cases{
      {"zero percentage", [] { set_percent(3, "0"); }, "S{Enter}", "no puede ser cero (0.00)"},
      {"answer No to Correcto", [] {}, "SN", ""},
      {"answer No to Continuar", [] {}, "N", ""},
      {"period 13", [] { in_period("13"); }, "S", ""},
      {"a base too wide for the detail", [] { set_row("HM", "130505*", {{"HMSALDOS", "1000000000000"}}); },
       "SS{Enter}", "cuenta 130505*"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    run_keys("V96CAP10", c.keys);
    if (!c.shown.empty()) {
      EXPECT_NE(mc.dump().find(c.shown), std::string::npos) << mc.dump();
    }
    EXPECT_EQ(books_state(), before);
    set_percent(3, "1.50");
    set_row("HM", "130505*", {{"HMSALDOS", "0"}});
    in_period("03");
  }
}

TEST_F(Inflation, AHeldTableShowsTheLockMessageAndChangesNothing) {
  const std::string before = books_state();
  for (const char* prefix : {"HO", "HM", "HP"}) {
    SCOPED_TRACE(prefix);
    auto other = table::Table::open(resolve(base(prefix, prefix == std::string("HO") ? "03" : "") + ".DBF"),
                                    table::OpenMode::Exclusive);
    ASSERT_TRUE(other);
    run_keys("V96CAP10", std::string(prefix) == "HP" ? "S{Enter}" : "SS{Enter}");
    other.reset();  // the lock message was acknowledged: every key used
    EXPECT_EQ(books_state(), before);
  }
}

TEST_F(Inflation, MissingAccountsAreListedAndNothingIsWritten) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* listed;
  } cases[] = {
      {"origin", {{"HMAJUST1", "159999"}}, "Cuenta 233505 Error Cuenta ORIGEN= 159999"},
      {"destination", {{"HMAJUST2", ""}}, "Cuenta 233505 Error Cuenta DESTINO=\r\n"},
  };
  const std::string before = books_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_row("HM", "233505*", c.fields);
    run_keys("V96CAP10", "SS{Esc}");
    EXPECT_EQ(books_state(), before);
    std::string bytes;
    ASSERT_TRUE(output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\ERRORES.TXT")), bytes));
    const std::string listing = output::as_printed(bytes);
    EXPECT_NE(listing.find(c.listed), std::string::npos) << listing;
    EXPECT_NE(listing.find(L("Debe crear cuentas en el Catálogo Contable")), std::string::npos) << listing;
    set_row("HM", "233505*", {{"HMAJUST1", "159205"}, {"HMAJUST2", "470505"}});
  }
}

// A process killed at any write of the run: the month is as it was, or
// holds the whole voucher with its totals.
TEST_F(Inflation, AKillAtAnyWriteLeavesTheMonthBeforeOrAfter) {
  add_row("HO", {{"HOCODIGO", code("159205")}, {"HOCOMPR", "0703"}, {"HOC4", "SIN VALOR"}}, "03");
  const std::string before = books_state();
  bool finished = false;
  for (long n = 0; n < 600 && !finished; n += 2) {
    SCOPED_TRACE(n);
    const pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();
      int status = 5;
      if (yearend::open_exclusive({"HMOV", "HTER", "HVRF", "HMAE", "HCTO"})) {
        yearend::fill_work_list();
        testing::DieAtWrite die(n);
        table::OsOverride guard(&die);
        yearend::Adjustment a{"03", Amount::parse("1.50"), 2026, {}};
        const yearend::AdjustOutcome out = yearend::adjust_month(a);
        status = out && out.message.empty() ? 0 : 6;
      }
      ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    if (lines_of("03", "0703").size() == 1) {
      EXPECT_EQ(books_state(), before);
    } else {
      EXPECT_EQ(lines_of("03", "0703"), expected_voucher());
      EXPECT_EQ(month_differences("03"), std::vector<std::string>{});
      if (rc == 0) {
        finished = true;
        EXPECT_EQ(record_numbers(), numbered(lines_of("03").size()));
      }
    }
  }
  EXPECT_TRUE(finished) << "the run never ended within the tries";
}

TEST_F(Inflation, ThePercentagesAreEditedInACopyAndWrittenOnLeaving) {
  // Continuar, then February and March typed, Page Down to leave.
  run_keys("V96CAP11", "S{Enter}1.15{Enter}2.5{PgDn}");
  EXPECT_EQ(percent(2), Amount::parse("1.15"));
  EXPECT_EQ(percent(3), Amount::parse("2.50"));
  EXPECT_EQ(percent(1), Amount());
  // A value the detail's five characters cannot hold is not taken.
  run_keys("V96CAP11", "S{Enter}{Enter}100{Enter}{Home}99.99{PgDn}");
  EXPECT_EQ(percent(3), Amount::parse("99.99"));
  // While another workstation holds the table nothing is written.
  auto other = shared("HP");
  ASSERT_TRUE(other->lock_file());
  run_keys("V96CAP11", "S{Enter}{Enter}3{PgDn}{Enter}");
  other.reset();
  EXPECT_EQ(percent(3), Amount::parse("99.99"));
}

}  // namespace
}  // namespace vek
