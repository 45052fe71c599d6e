// V96FUN1 end to end on the small year (year_end_fixture.h) signed in on
// March: amounts typed by hand, a sub-account unified on one third party,
// the balances carried from last year, the control row and its warning,
// and the refusals that must leave every balance as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "tests/support/os_faults.h"
#include "tests/yearend/year_end_fixture.h"
#include "yearend/exclusive.h"
#include "yearend/opening_balances.h"
#include "yearend/v96fun1.h"

namespace vek {
namespace {

using testing::YearEndTest;

class OpeningBalances : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    in_period("03");
  }

  static std::string last_year(const std::string& prefix) {
    return resolve(catalog::company_folder(testing::DataTree::kCompany) +
                   catalog::table_base(prefix, testing::DataTree::kCompany, "25") + ".DBF");
  }

  // Last year's accounts master and third parties: this year's rows with
  // every balance at zero, then `balances` (code, opening balance).
  static void make_last_year(const std::vector<std::pair<std::string, std::string>>& balances) {
    shared("HM")->copy_to(last_year("HM"));
    shared("HT")->copy_to(last_year("HT"));
    auto t = table::Table::open(last_year("HM"), table::OpenMode::Exclusive);
    ASSERT_TRUE(t);
    for (t->go_top(); !t->eof(); t->skip())
      for (const table::FieldSpec& f : t->structure())
        if (f.type == 'N' && (f.name == "HMSALDOS" || f.name.rfind("HMDEBI", 0) == 0 || f.name.rfind("HMCRED", 0) == 0))
          t->put(f.name, Amount());
    for (const auto& [code, value] : balances) {
      t->set_order(0);
      if (!t->locate([&](const table::Table& r) { return rtrim(r.c("HMCODIGO")) == code; })) {
        ASSERT_TRUE(t->append_blank());
        t->put("HMCODIGO", code);
        t->put("HMCUENTA", "DEL AÑO ANTERIOR");
      }
      t->put("HMSALDOS", Amount::parse(value));
    }
    t->commit(true);
  }

  static Amount opening(const std::string& code) { return amount(code, "HMSALDOS"); }
  static Amount control(const char* field) {
    auto t = shared("HV");
    return t->seek_exact("00") ? t->n(field) : Amount::parse("-1");
  }
  static void set_control(const std::string& debits, const std::string& credits) {
    set_row("HV", "00", {{"HDEBITO", debits}, {"HCREDIT", credits}});
  }

  // Every opening balance of the master, the control row, the third
  // parties and March's counters: what a refused change must leave.
  static std::string state() {
    std::string s;
    auto t = master();
    t->set_order(0);
    for (t->go_top(); !t->eof(); t->skip())
      if (!t->n("HMSALDOS").is_zero()) s += rtrim(t->c("HMCODIGO")) + " " + t->n("HMSALDOS").str() + "\n";
    s += "rows " + std::to_string(t->reccount()) + "\n";
    auto h = thirds();
    s += "thirds " + std::to_string(h->reccount()) + "\n";
    for (h->go_top(); !h->eof(); h->skip()) s += h->n("HTNUM03").str() + " ";
    s += "\ncontrol " + control("HDEBITO").str() + "/" + control("HCREDIT").str();
    s += "\nlines " + std::to_string(lines_of("03").size());
    return s;
  }

  // The way in: Continuar, the two notices of last year's missing files
  // (when missing), the warning's Continuar.
  static std::string enter(bool last_year_present = false) {
    return last_year_present ? "SS" : "S{Enter}{Enter}S";
  }
};

TEST_F(OpeningBalances, AnAmountTypedByHandReachesEveryLevelAndTheControlRow) {
  const std::string counters_before = state().substr(state().find("thirds"));
  // F2, 110505 for third party 800123456, 1,000.00 on the debit, Continuar
  // Si; then a credit of 400.00 on 233505/900111222 (credit first for
  // class 2); F to finish; F10.
  run_keys("V96FUN1", enter() + "{F2}110505{Enter}800123456{Enter}1000{Enter}{Enter}S" +
                          "233505{Enter}900111222{Enter}400{Enter}{Enter}S" + "F{Enter}{Enter}{F10}{Enter}");
  for (const char* code : {"1*", "11*", "1105*", "110505*", "110505*-   800123456"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(opening(code), Amount::parse("1000.00"));
  }
  for (const char* code : {"2*", "23*", "2335*", "233505*", "233505*-   900111222"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(opening(code), Amount::parse("-400.00"));
  }
  EXPECT_EQ(control("HDEBITO"), Amount::parse("1000.00"));
  EXPECT_EQ(control("HCREDIT"), Amount::parse("400.00"));
  // No journal line was made: the third parties' counters and the
  // movement are as they were.
  const std::string after = state();
  EXPECT_EQ(after.substr(after.find("thirds")).substr(0, after.find("control") - after.find("thirds")),
            counters_before.substr(0, counters_before.find("control")));
}

TEST_F(OpeningBalances, APostingRowMissingIsAppendedNamedAfterTheThirdParty) {
  run_keys("V96FUN1", enter() + "{F2}130505{Enter}900111222{Enter}25.50{Enter}{Enter}S" + "F{Enter}{Enter}{F10}{Enter}");
  EXPECT_EQ(opening("130505*-   900111222"), Amount::parse("25.50"));
  EXPECT_EQ(rtrim(field("130505*-   900111222", "HMCUENTA")), "ALVAREZ S.A.");
}

// Another workstation holds the accounts master when "Continuar" is
// answered: the lock message, and no row of the amount is written.
TEST_F(OpeningBalances, AHeldMasterRefusesTheAmountAndChangesNothing) {
  const std::string before = state();
  auto other = shared("HM");
  ASSERT_TRUE(other->lock_file());
  run_keys("V96FUN1", enter() + "{F2}110505{Enter}800123456{Enter}1000{Enter}{Enter}S{Enter}" + "F{Enter}{F10}");
  other.reset();
  EXPECT_EQ(state(), before);
}

// Without the control row the writes would land at the end of the file:
// the table is named and nothing is written.
TEST_F(OpeningBalances, WithoutTheControlRowNothingIsWritten) {
  {
    auto t = shared("HV");
    ASSERT_TRUE(t->seek_exact("00"));
    ASSERT_TRUE(t->lock_record());
    t->delete_record();
    t->commit();
    t->unlock();
  }
  const std::string before = state();
  testing::run_routine_to_wait(mc, "V96FUN1", enter());
  EXPECT_NE(mc.dump().find("No existe el registro 00 en HV0126.DBF"), std::string::npos) << mc.dump();
  run_keys("V96FUN1", enter() + "{Enter}{F2}110505{Enter}800123456{Enter}1000{Enter}{Enter}S{Enter}F{Enter}{F10}");
  EXPECT_EQ(state(), before);
}

// The control row is reset on the way in; held by another workstation, the
// screen says so and goes back rather than show a stale figure.
TEST_F(OpeningBalances, AHeldControlRowSendsTheOperatorBack) {
  set_control("5.00", "0");
  auto other = shared("HV");
  ASSERT_TRUE(other->lock_file());
  run_keys("V96FUN1", enter() + "{Enter}");
  other.reset();
  EXPECT_EQ(control("HDEBITO"), Amount::parse("5.00"));
}

TEST_F(OpeningBalances, TheConsultationShowsTheRowPeriodByPeriod) {
  set_row("HM", "110505*-   800123456", {{"HMSALDOS", "10.00"}});
  testing::run_routine_to_wait(mc, "V96FUN1", enter() + "{F4}110505{Enter}800123456{Enter}");
  const std::string screen = mc.dump();
  EXPECT_NE(mc.row_text(5).find("ZAPATA LTDA"), std::string::npos) << screen;
  EXPECT_NE(mc.row_text(7).find("SALDO ANTERIOR"), std::string::npos) << screen;
  EXPECT_EQ(mc.row_text(21).substr(0, 3), "CI ") << screen;
  // January: 10.00 before, the sale of 1,500.00, 1,510.00 after.
  const int row = row_showing("EN ");
  ASSERT_EQ(row, 9) << screen;
  EXPECT_NE(mc.row_text(row).find("1,500.00"), std::string::npos) << screen;
  EXPECT_NE(mc.row_text(row).find("1,510.00"), std::string::npos) << screen;
}

TEST_F(OpeningBalances, TheWarningComparesWholeUnits) {
  const struct {
    const char *debits, *credits;
    bool warns;
  } cases[] = {{"100.40", "100.00", false}, {"101.00", "100.00", true}, {"100.00", "100.00", false},
               {"100.00", "100.60", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debits + std::string(" ") + c.credits);
    set_control(c.debits, c.credits);
    con().clear_screen();
    ASSERT_TRUE(yearend::open_tables({{"HVRF", table::OpenMode::Shared}}));
    mc.keys("");
    bool waited = false;
    try {
      CUADRESDO();
    } catch (const KeyScriptEnded&) {
      waited = true;  // the warning waits for its acknowledge
    }
    reset_db();
    EXPECT_EQ(waited, c.warns);
    EXPECT_EQ(mc.dump().find("Sdos Inic.Descuadrados") != std::string::npos, c.warns) << mc.dump();
  }
}

TEST_F(OpeningBalances, UnifyingLeavesTheSubAccountOnOneThirdParty) {
  for (auto [third, value] : {std::pair{kA, "100.00"}, {kB, "-30.00"}, {"1", "5.00"}}) {
    const std::string code = catalog::posting_code("233505", third);
    auto t = master();
    if (!t->seek_exact(code)) add_row("HM", {{"HMCODIGO", code}, {"HMCUENTA", "X"}});
    set_row("HM", code, {{"HMSALDOS", value}});
  }
  set_row("HM", "233505*", {{"HMSALDOS", "75.00"}});
  run_keys("V96FUN1", enter() + "{F5}233505{Enter}900111222{Enter}S{F10}");
  EXPECT_EQ(opening("233505*"), Amount::parse("75.00"));
  EXPECT_EQ(opening(catalog::posting_code("233505", kB)), Amount::parse("75.00"));
  EXPECT_EQ(opening(catalog::posting_code("233505", kA)), Amount());
  EXPECT_EQ(opening(catalog::posting_code("233505", "1")), Amount());
}

TEST_F(OpeningBalances, LastYearsBalancesAreCarried) {
  make_last_year({{"1*", "700.00"},
                  {"11*", "700.00"},
                  {"1105*", "700.00"},
                  {"110505*", "700.00"},
                  {"110505*-   800123456", "700.00"},
                  {"2*", "-650.00"},
                  {"23*", "-650.00"},
                  {"2335*", "-650.00"},
                  {"233505*", "-650.00"},
                  {"233505*-   900111222", "-650.00"},
                  {"8*", "-50.00"},
                  {"810505*-      555777", "-50.00"},
                  {"010505*", "25.00"},
                  {"413505*", "0"}});
  {
    auto t = table::Table::open(last_year("HT"), table::OpenMode::Exclusive);
    ASSERT_TRUE(t->append_blank());
    t->put("HTCODIGO", catalog::third_party_key("555777"));
    t->put("HTNOMBRE", "TERCERO DE ORDEN");
    t->put("HTCLASES", "N");
    t->commit(true);
  }
  set_row("HM", "130505*", {{"HMSALDOS", "40.00"}});  // typed by hand before: lost
  // F6, the third parties' listing left with Esc, Continuar Si, the tone.
  run_keys("V96FUN1", enter(true) + "{F6}{Esc}S{Enter}{F10}");
  EXPECT_EQ(opening("110505*-   800123456"), Amount::parse("700.00"));
  EXPECT_EQ(opening("1*"), Amount::parse("700.00"));
  EXPECT_EQ(opening("233505*"), Amount::parse("-650.00"));
  EXPECT_EQ(opening("810505*-      555777"), Amount::parse("-50.00"));
  EXPECT_EQ(opening("130505*"), Amount());
  EXPECT_EQ(opening("010505*"), Amount());  // class 0 is not carried
  EXPECT_TRUE(third_party("555777")) << "the class-8 row's third party is copied";
  // The control row follows the classes: 700 - 650 - 50 = 0.
  EXPECT_EQ(control("HDEBITO"), Amount());
  EXPECT_EQ(control("HCREDIT"), Amount());
  std::string bytes;
  ASSERT_TRUE(output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\ERRORES.TXT")), bytes));
  EXPECT_NE(output::as_printed(bytes).find(" Tercero=     555777...........Cuenta=810505*-"), std::string::npos)
      << output::as_printed(bytes);
}

TEST_F(OpeningBalances, TheCarryIsRefusedWithNothingChanged) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> last;
    std::string keys;
    std::string shown;
  } cases[] = {
      {"results not at zero", {{"4*", "-100.00"}, {"110505*", "9.00"}}, "{F6}S", "Cuentas de Resultado no estan en cero"},
      {"an account missing this year", {{"119999*", "9.00"}}, "{F6}{Esc}{F10}", ""},
      {"Continuar answered No", {{"110505*", "9.00"}}, "{F6}N{F10}", ""},
  };
  set_row("HM", "130505*", {{"HMSALDOS", "40.00"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_last_year(c.last);
    const std::string before = state();
    if (c.shown.empty()) {
      run_keys("V96FUN1", enter(true) + c.keys);
    } else {
      // Stopped where the message waits for its acknowledge.
      testing::run_routine_to_wait(mc, "V96FUN1", enter(true) + c.keys);
      EXPECT_NE(mc.dump().find(c.shown), std::string::npos) << mc.dump();
    }
    EXPECT_EQ(state(), before);
  }
}

TEST_F(OpeningBalances, NoCarryWithoutLastYearsFiles) {
  const std::string before = state();
  run_keys("V96FUN1", enter() + "{F6}{F10}");
  EXPECT_EQ(state(), before);
}

// A process killed at any write of the carry: every balance as it was, or
// the whole carry with its control row.
TEST_F(OpeningBalances, AKillDuringTheCarryLeavesAllOrNothing) {
  make_last_year({{"1*", "700.00"}, {"110505*", "700.00"}, {"2*", "-700.00"}, {"233505*", "-700.00"}});
  set_row("HM", "130505*", {{"HMSALDOS", "40.00"}});
  set_control("40.00", "0");
  const std::string before = state();
  bool finished = false;
  // The group's writes: the journal, then the tables; a kill before each
  // of a spread of them, then none.
  std::vector<long> kills;
  for (long n = 0; n < 4000; n = n < 8 ? n + 1 : n * 3 / 2) kills.push_back(n);
  kills.push_back(1L << 40);
  for (long n : kills) {
    SCOPED_TRACE(n);
    const pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();
      int status = 5;
      if (yearend::open_tables({{"HTER", table::OpenMode::Shared}, {"HVRF", table::OpenMode::Shared},
                                {"HMAE", table::OpenMode::Shared}})) {
        auto last_master = table::Table::open(last_year("HM"), table::OpenMode::Shared);
        auto last_thirds = table::Table::open(last_year("HT"), table::OpenMode::Shared);
        testing::DieAtWrite die(n);
        table::OsOverride guard(&die);
        status = yearend::carry_opening(*last_master, *last_thirds) ? 0 : 6;
      }
      ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    if (opening("130505*").is_zero()) {
      EXPECT_EQ(opening("110505*"), Amount::parse("700.00"));
      EXPECT_EQ(opening("233505*"), Amount::parse("-700.00"));
      EXPECT_EQ(control("HDEBITO"), Amount());
      finished = true;
      break;
    } else {
      EXPECT_EQ(state(), before);
    }
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace vek
