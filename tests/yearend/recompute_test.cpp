// The recomputation of a month's totals from its movement, checked against
// the month check of the posting (entry::check_month): after postings, after
// damage, after a refused lock and a kill half way.
#include "yearend/recompute.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "tests/entry/posting_fixture.h"
#include "tests/support/os_faults.h"

namespace vek::test {
namespace {

using yearend::Centres;
using yearend::RecomputeStatus;

// Every month column and counter of the three tables, by table and code.
using Snapshot = std::map<std::string, std::string>;

class RecomputeTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    chart("110505");
    chart("11050501");
    chart("51350501", "S");  // its centre rows reach the auxiliary level
    chart("413505");
    chart("233595");
    third("800123456", "CLIENTE UNO");
    third("900111222", "PROVEEDOR DOS");
    third("       555", "EMPLEADO TRES");
    centre("0*", "ADMINISTRACION");
    centre("07*", "VENTAS");
    centre("08*", "COMPRAS");
    centre("1*", "PRODUCCION");
    centre("12*", "PLANTA");
  }

  // A month of every kind of line a posting makes.
  void post_month() {
    const LineSpec lines[] = {
        {"110505", "800123456", "D", "1000.00"},
        {"413505", "800123456", "C", "1000.00"},
        {"11050501", "900111222", "D", "250.50"},
        {"51350501", "555", "D", "80.25", "08", 2, "  ", "07", "S"},
        {"51350501", "555", "D", "19.75", "08", 3, "  ", "12", "S"},
        {"233595", "900111222", "C", "100.00", "08", 3, "  ", "08", ""},
        {"233595", "123", "C", "250.50"},  // a third party not in its table
        {"413505", "", "C", "0.50"},          // no third party at all
    };
    for (const LineSpec& l : lines) ASSERT_TRUE(post(l)) << l.account;
    ASSERT_EQ(differences(), std::vector<std::string>{});
  }

  Snapshot snapshot() {
    Snapshot s;
    for (auto [alias, field] : {std::pair{"HMAE", "HMCODIGO"}, std::pair{"HCTO", "HSCODIGO"}}) {
      t(alias).for_each({}, [&](table::Table& r) {
        const std::string k = std::string(alias) + " " + rtrim(r.c(field));
        s[k] = r.n("HMDEBI03").str() + " / " + r.n("HMCRED03").str();
      });
    }
    t("HTER").for_each({}, [&](table::Table& r) { s["HTER " + trim(r.c("HTCODIGO"))] = r.n("HTNUM03").str(); });
    return s;
  }

  // Changes a stored column as a damaged file or a crash of old would.
  void damage(const std::string& alias, const std::string& code, const std::string& field, const char* value) {
    table::Table& tb = t(alias);
    tb.set_order(1);
    ASSERT_TRUE(tb.seek_exact(code)) << code;
    ASSERT_TRUE(tb.lock_record());
    tb.put(field, Amount::parse(value));
    tb.unlock();
  }

  yearend::RecomputeOutcome recompute(Centres form, table::WriteGroup* group = nullptr) {
    yearend::Recompute r;
    r.mes = "03";
    r.centres = form;
    r.group = group;
    return yearend::recompute(yearend::Books::work_areas(), r);
  }
};

TEST_F(RecomputeTest, AfterPostingsEveryFormRebuildsWhatThePostingsLeft) {
  post_month();
  const Snapshot posted = snapshot();
  for (Centres form : {Centres::None, Centres::Posting, Centres::WithGroups}) {
    SCOPED_TRACE(static_cast<int>(form));
    const auto out = recompute(form);
    ASSERT_TRUE(out) << to_utf8(out.message);
    EXPECT_EQ(out.lines, 8);
    EXPECT_EQ(out.debits, A("1350.50"));
    EXPECT_EQ(out.credits, A("1351.00"));
    if (form == Centres::WithGroups) continue;  // below
    EXPECT_EQ(differences(), std::vector<std::string>{});
    EXPECT_EQ(snapshot(), posted);
  }
}

// The catalogue check's form adds each line to its centre group's row,
// which no posting reaches; everything else is exactly what posting left.
TEST_F(RecomputeTest, TheCatalogueCheckAlsoTotalsTheCentreGroups) {
  post_month();
  ASSERT_TRUE(recompute(Centres::WithGroups));
  EXPECT_EQ(differences(),
            (std::vector<std::string>{"HCTO 0* HMDEBI03: stored 80.25, from the movement 0",
                                      "HCTO 0* HMCRED03: stored 100.00, from the movement 0",
                                      "HCTO 1* HMDEBI03: stored 19.75, from the movement 0"}));
  // The posting form leaves a group's row as it finds it.
  damage("HCTO", "0*", "HMDEBI03", "5.00");
  ASSERT_TRUE(recompute(Centres::Posting));
  EXPECT_EQ(*val("HCTO", "0*", "HMDEBI03"), A("5.00"));
  EXPECT_EQ(*val("HCTO", "1*", "HMDEBI03"), A("19.75"));
}

TEST_F(RecomputeTest, DamagedTotalsAreRepaired) {
  post_month();
  const Snapshot posted = snapshot();
  damage("HMAE", "1105*", "HMDEBI03", "999.99");
  damage("HMAE", "413505*-   800123456", "HMCRED03", "0.00");
  damage("HMAE", "5*", "HMCRED03", "1.00");  // a total with no line behind it
  damage("HCTO", "0751350501*", "HMDEBI03", "3.00");
  damage("HTER", padl("800123456", 10), "HTNUM03", "7");
  damage("HTER", padl("555", 10), "HTNUM03", "0");
  // A posting row lost altogether comes back, named after its third party.
  {
    table::Table& m = t("HMAE");
    ASSERT_TRUE(has("HMAE", "11050501*- 900111222"));
    ASSERT_TRUE(m.lock_record());
    m.delete_record();
    m.unlock();
  }
  ASSERT_NE(differences(), std::vector<std::string>{});
  ASSERT_TRUE(recompute(Centres::Posting));
  EXPECT_EQ(differences(), std::vector<std::string>{});
  EXPECT_EQ(snapshot(), posted);
  ASSERT_TRUE(has("HMAE", "11050501*- 900111222"));
  EXPECT_EQ(rtrim(t("HMAE").c("HMCUENTA")), "PROVEEDOR DOS");
}

TEST_F(RecomputeTest, WhatTheLinesAloneSay) {
  // An empty month leaves every column and counter of the period at zero.
  damage("HMAE", "1105*", "HMDEBI03", "10.00");
  damage("HTER", padl("555", 10), "HTNUM03", "3");
  ASSERT_TRUE(recompute(Centres::Posting));
  EXPECT_EQ(*val("HMAE", "1105*", "HMDEBI03"), Amount());
  EXPECT_EQ(*val("HTER", padl("555", 10), "HTNUM03"), Amount());

  // Lines written without their totals (an import, a damaged file): the
  // posting rows are created, a missing third party named " 3o ERRADO",
  // two lines of one third party count 2, other months stay as they were.
  damage("HMAE", "1105*", "HMDEBI04", "4.00");
  for (auto [code, value] : {std::pair{"110505*-   800123456", "10.00"}, std::pair{"110505*-   800123456", "5.00"},
                             std::pair{"110505*-     777777", "1.00"}}) {
    table::Table& m = t("HMOV");
    ASSERT_TRUE(m.append_blank());
    m.put("HOCODIGO", code);
    m.put("HODEBIT", Amount::parse(value));
    m.put("HOCOMPR", "0803");
    m.unlock();
  }
  ASSERT_TRUE(recompute(Centres::Posting));
  EXPECT_EQ(*val("HMAE", "1105*", "HMDEBI03"), A("16.00"));
  EXPECT_EQ(*val("HMAE", "1105*", "HMDEBI04"), A("4.00"));
  EXPECT_EQ(*val("HMAE", "110505*-   800123456", "HMDEBI03"), A("15.00"));
  EXPECT_EQ(rtrim(t("HMAE").c("HMCUENTA")), "CLIENTE UNO");
  EXPECT_EQ(*val("HMAE", "110505*-     777777", "HMDEBI03"), A("1.00"));
  EXPECT_EQ(t("HMAE").c("HMCUENTA").substr(0, 10), " 3o ERRADO");
  EXPECT_EQ(*val("HTER", padl("800123456", 10), "HTNUM03"), A("2"));
  // The control totals are the entry screens' to recount.
  EXPECT_EQ(differences(), (std::vector<std::string>{"HVRF 03 HDEBITO: stored 0.00, from the movement 16.00"}));
}

TEST_F(RecomputeTest, ARefusedLockChangesNothing) {
  post_month();
  damage("HMAE", "1105*", "HMDEBI03", "999.99");
  const Snapshot before = snapshot();
  for (const char* held : {"HMOV", "HTER", "HMAE", "HCTO"}) {
    SCOPED_TRACE(held);
    // Another workstation's open of the table, holding its file lock.
    auto other = table::Table::open(t(held).path(), table::OpenMode::Shared);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock_file());
    const auto out = recompute(Centres::Posting);
    EXPECT_EQ(out.status, RecomputeStatus::LockRefused);
    EXPECT_EQ(out.message, st().BLOQ);
    other->unlock();
    EXPECT_EQ(snapshot(), before);
  }
  ASSERT_TRUE(recompute(Centres::Posting));
  EXPECT_EQ(differences(), std::vector<std::string>{});
}

TEST_F(RecomputeTest, ATotalTooWideForItsFieldChangesNothing) {
  post_month();
  damage("HMAE", "1105*", "HMDEBI03", "999.99");
  // A line holds at most 99,999,999,999.99 and a month column
  // 9,999,999,999,999.99: the 101st such line does not fit.
  for (int i = 0; i < 101; ++i) {
    table::Table& m = t("HMOV");
    ASSERT_TRUE(m.append_blank());
    m.put("HOCODIGO", "110505*-   800123456");
    m.put("HODEBIT", A("99999999999.99"));
    m.unlock();
  }
  const Snapshot before = snapshot();
  const auto out = recompute(Centres::Posting);
  EXPECT_EQ(out.status, RecomputeStatus::Failed);
  // The line that overflowed: posted lines 1 and 3 and a hundred more reach 1105*.
  EXPECT_NE(out.message.find("registro 108 (110505*-   800123456)"), std::string::npos) << to_utf8(out.message);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(RecomputeTest, InsideTheCallersGroupItIsPartOfTheCallersChange) {
  post_month();
  damage("HMAE", "1105*", "HMDEBI03", "999.99");
  const Snapshot damaged = snapshot();
  {
    table::WriteGroup g;
    ASSERT_TRUE(g.lock({&t("HMOV"), &t("HTER"), &t("HMAE"), &t("HCTO")}));
    ASSERT_TRUE(recompute(Centres::Posting, &g));
    g.rollback();  // the caller's change did not go through: neither does the recomputation
  }
  EXPECT_EQ(snapshot(), damaged);
  {
    table::WriteGroup g;
    ASSERT_TRUE(g.lock({&t("HMOV"), &t("HTER"), &t("HMAE"), &t("HCTO")}));
    ASSERT_TRUE(recompute(Centres::Posting, &g));
    g.commit();
  }
  EXPECT_EQ(differences(), std::vector<std::string>{});
}

// A process killed at any write of the recomputation: the next open finds
// the old totals (damage included) or the new ones, never a mixture.
TEST_F(RecomputeTest, AKillInTheMiddleLeavesTheOldTotalsOrTheNew) {
  post_month();
  damage("HMAE", "1105*", "HMDEBI03", "999.99");
  damage("HTER", padl("800123456", 10), "HTNUM03", "9");
  damage("HCTO", "0751350501*", "HMDEBI03", "3.00");
  const Snapshot old_totals = snapshot();
  ASSERT_TRUE(recompute(Centres::Posting));
  const Snapshot new_totals = snapshot();
  ASSERT_NE(old_totals, new_totals);

  // The damaged books, copied afresh for every try.
  reset_db();
  const std::string base = dir;
  open_books(base);
  damage("HMAE", "1105*", "HMDEBI03", "999.99");
  damage("HTER", padl("800123456", 10), "HTNUM03", "9");
  damage("HCTO", "0751350501*", "HMDEBI03", "3.00");
  ASSERT_EQ(snapshot(), old_totals);
  reset_db();

  bool finished = false;
  int n = 0;
  for (; !finished && n < 400; n += 1 + n / 8) {
    SCOPED_TRACE(n);
    dir = base + "try" + std::to_string(n) + "/";
    std::filesystem::create_directory(dir);
    for (auto& e : std::filesystem::directory_iterator(base))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir + e.path().filename().string());
    const pid_t pid = ::fork();
    if (pid == 0) {
      open_books(dir);
      vek::testing::DieAtWrite die(n);
      table::OsOverride guard(&die);
      ::_exit(recompute(Centres::Posting) ? 0 : 6);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    finished = rc == 0;
    open_books(dir);  // rolls back what the dead process left
    const Snapshot now = snapshot();
    EXPECT_TRUE(now == old_totals || now == new_totals);
    if (finished) {
      EXPECT_EQ(now, new_totals);
    }
    reset_db();
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(n, 10);
  dir = base;
  open_books(dir);
}

// ---- the catalogue check -------------------------------------------------------------

TEST(AccountTitle, SixOrEightDigitsByTheMark) {
  EXPECT_EQ(rtrim(yearend::account_title("110505*-   800123456")), "110505*");
  EXPECT_EQ(rtrim(yearend::account_title("11050501*- 800123456")), "11050501*");
  EXPECT_EQ(yearend::account_title("1105050   800123456"), "");
  EXPECT_EQ(yearend::account_title(""), "");
}

TEST_F(RecomputeTest, TheCheckListsMissingCodesAndChangesNothing) {
  post_month();
  // Lines the catalogues do not hold: an account title, a code with no
  // mark at all, a third party; and one with no third party (not an error).
  struct Line {
    const char* code;
    const char* number;
  };
  for (Line l : {Line{"130505*-   800123456", "00041"}, Line{"1105050    800123456", "00042"},
                 Line{"110505*-       4444", "00043"}, Line{"110505*-            ", "00044"}}) {
    table::Table& m = t("HMOV");
    ASSERT_TRUE(m.append_blank());
    m.put("HOCODIGO", l.code);
    m.put("HOC2", "Dcto");
    m.put("HOC3", l.number);
    m.put("HOC4", "LINEA IMPORTADA");
    m.put("HODEBIT", A("12.00"));
    m.unlock();
  }
  const Snapshot before = snapshot();
  const uint32_t lines = t("HMOV").reccount();

  const auto accounts = yearend::missing_accounts(t("HMOV"), t("HMAE"));
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].code, "130505*-");
  EXPECT_EQ(accounts[0].record, lines - 3);
  EXPECT_EQ(trim(accounts[0].number), "00041");
  EXPECT_EQ(accounts[0].debit, A("12.00"));
  EXPECT_EQ(accounts[1].code, "1105050 ");

  const auto thirds = yearend::missing_third_parties(t("HMOV"), t("HTER"));
  // The posted line of third party 123 and the new one of 4444.
  ASSERT_EQ(thirds.size(), 2u);
  EXPECT_EQ(trim(thirds[0].code), "123");
  EXPECT_EQ(trim(thirds[1].code), "4444");
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace vek::test
