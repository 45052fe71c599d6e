// V96FUN6, V96FUN8 and V96FUN9 on the small year: a third party, an
// account and a sub-account pair replaced over months, the months chosen by
// the movement, the totals rebuilt; refusals, a table held elsewhere, a
// rerun, and a kill at any step.
#include <gtest/gtest.h>

#include "catalog/codes.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "tests/yearend/maintenance_fixture.h"
#include "yearend/replace.h"

namespace vek {
namespace {

using table::OpenMode;
using table::Table;
using yearend::CodeChange;
using yearend::CodeKind;

// The replacement third party. SetUp adds it to HT without giving it a counter, so a counter of 2
// read under this number comes from the lines a test moved to it.
constexpr const char* kC = "700000007";

// The tests reach the replacement two ways: service() calls replace_code directly and gives back
// its outcome, while run_keys goes through the screens with their lookups and confirmations.
class Replace : public testing::MaintenanceTest {
 protected:
  // The base class has to build the year first, because both rows go into its tables. Replacement
  // targets must already be in the catalogues: an unknown new code is refused with "No existe".
  void SetUp() override {
    MaintenanceTest::SetUp();
    add_row("HT", {{"HTCODIGO", catalog::third_party_key(kC)}, {"HTNOMBRE", "NUEVO TERCERO"}, {"HTCLASES", "C"}});
    add_row("HM", {{"HMCODIGO", "11050501*"}, {"HMCUENTA", "CAJA PRINCIPAL"}});  // 233595 OTROS is installed
  }

  // Company, year and folder are read from the program state at each call, so the change falls on
  // the year the fixture has selected. No screen or confirmation takes part.
  static yearend::ReplaceOutcome service(const CodeChange& c) {
    const State& s = st();
    return yearend::replace_code({s.CODEMP, s.ANO, s.DIRARCEMP}, c);
  }
  // Both account fields stay empty for this kind. The numbers go through third_party_key because
  // the tables hold them right-aligned in ten places: "800123456" is stored as " 800123456". Both
  // months belong to the range.
  static CodeChange third(const char* from, const char* to, int first, int last) {
    return {CodeKind::ThirdParty, "", catalog::third_party_key(from), "", catalog::third_party_key(to), first, last};
  }
  // With the third-party fields empty, the lines of every third party under the account move:
  // 110505 to 11050501 changes the January line of kA as well as the December line of kB.
  static CodeChange account(const char* from, const char* to, int first = 1, int last = 12) {
    return {CodeKind::Account, from, "", to, "", first, last};
  }
  // Only lines matching both halves move, so other third parties under the same sub-account keep
  // their code.
  static CodeChange pair(const char* from, const char* t1, const char* to, const char* t2, int first = 1, int last = 12) {
    return {CodeKind::Pair, from, catalog::third_party_key(t1), to, catalog::third_party_key(t2), first, last};
  }

  // A missing third party gives -1, which no count of lines can be. A counter of zero therefore
  // proves that the row is still there.
  static Amount counter(const char* number, const std::string& mes) {
    auto t = third_party(number);
    return t ? t->n(catalog::counter_column(mes)) : Amount::parse("-1");
  }
  // The codes of a month's lines, in file order.
  static std::vector<std::string> codes(const std::string& mes) {
    std::vector<std::string> out;
    auto t = shared("HO", mes);
    // Order 0 leaves the index aside. A replaced code would change its place in index order,
    // whereas in file order each line can be compared with the same line before the run.
    t->set_order(0);
    for (t->go_top(); !t->eof(); t->skip()) out.push_back(t->c("HOCODIGO"));
    return out;
  }
};

// Third party 800123456 by 700000007 over January and February: only
// January holds it; its counter there goes to zero, the new one counts the
// two lines, its rows are created, the old rows keep their opening balance.
TEST_F(Replace, AThirdPartyIsReplacedInTheMonthsThatHoldIt) {
  // An opening balance on the old row shows the difference between the two kinds of amount: the
  // month's debit is rebuilt to zero below, and this 10.00 has to stay where it is.
  set_row("HM", "110505*-   800123456", {{"HMSALDOS", "10.00"}});
  const std::vector<std::string> february = codes("02"), march = codes("03"), closing = codes("13");
  // The keys give the old number, the new number, then months 1 and 2. What follows the months
  // goes through the confirmations.
  run_keys("V96FUN6", std::string("S") + kA + "{Enter}" + kC + "{Enter}1{Enter}2{Enter}{Enter}{Right}{Enter}{Enter}");
  EXPECT_EQ(codes("01"), (std::vector<std::string>{catalog::posting_code("110505", kC),
                                                   catalog::posting_code("413505", kC)}));
  EXPECT_EQ(codes("02"), february);
  EXPECT_EQ(codes("03"), march);  // outside the range
  EXPECT_EQ(codes("13"), closing);
  // Zero and not -1: the old third party loses its lines but stays in the catalogue.
  EXPECT_EQ(counter(kA, "01"), Amount());
  EXPECT_EQ(counter(kC, "01"), Amount::of(2));
  EXPECT_EQ(amount(catalog::posting_code("110505", kC), "HMDEBI01"), Amount::parse("1500.00"));
  EXPECT_EQ(amount(catalog::posting_code("110505", kA), "HMDEBI01"), Amount());
  EXPECT_EQ(amount(catalog::posting_code("110505", kA), "HMSALDOS"), Amount::parse("10.00"));
  EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
  EXPECT_EQ(index_faults(), std::vector<std::string>{});
  EXPECT_NE(mc.dump().find("Sin movimiento"), std::string::npos) << mc.dump();  // February
}

// The outcome lists the months really changed, not the range asked for. The account is asked for
// over 1 to 12 and reports 1 and 12; the pair over 2 to 12 reports 2 and 12.
TEST_F(Replace, AnAccountAndAPairAreReplacedOverMonths) {
  const struct Case {
    const char* what;
    CodeChange change;
    std::vector<std::pair<std::string, std::string>> lines;  // month, a code expected there
    std::vector<int> months;
  } cases[] = {
      {"account by its auxiliary",
       account("110505", "11050501"),
       {{"01", catalog::posting_code("11050501", kA)}, {"12", catalog::posting_code("11050501", kB)}},
       {1, 12}},
      {"sub-account and third party",
       pair("233505", kB, "233595", kA, 2, 12),
       {{"02", catalog::posting_code("233595", kA)}, {"12", catalog::posting_code("233595", kA)}},
       {2, 12}},
  };
  const Files start = files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same files. Without this the second would run on a year the first
    // had already changed.
    put_back(start);
    const std::vector<std::string> closing = codes("13");
    const yearend::ReplaceOutcome out = service(c.change);
    ASSERT_TRUE(out) << out.message;
    EXPECT_EQ(out.replaced, c.months);
    for (auto& [mes, code] : c.lines) {
      const auto in = codes(mes);
      EXPECT_NE(std::find(in.begin(), in.end(), code), in.end()) << mes << " " << code;
      // Finding the new code is not enough, since a month could hold it beside lines left behind.
      // No line may still match the old side of the change.
      for (const std::string& l : in) EXPECT_FALSE(yearend::carries_old(c.change, l)) << mes << " " << l;
    }
    EXPECT_EQ(codes("13"), closing);  // period 13 keeps the old code
    EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
  }
}

// The account and the pair through their screens: codes typed, months
// chosen, both confirmations.
TEST_F(Replace, TheAccountAndPairScreensReplaceWhatTheyAreGiven) {
  // The month and code name one line that must exist after the run. The replaced months are not
  // visible from here, as run_keys gives back no outcome.
  const struct Case {
    const char* routine;
    std::string keys;
    std::string month, code;
  } cases[] = {
      {"V96FUN8", "S110505{Enter}11050501{Enter}1{Enter}12{Enter}{Enter}{Right}{Enter}{Enter}", "12",
       catalog::posting_code("11050501", kB)},
      {"V96FUN9", std::string("S233505{Enter}") + kB + "{Enter}233595{Enter}" + kA +
                      "{Enter}2{Enter}12{Enter}{Enter}{Right}{Enter}{Enter}",
       "02", catalog::posting_code("233595", kA)},
  };
  const Files start = files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    put_back(start);
    run_keys(c.routine, c.keys);
    const auto in = codes(c.month);
    EXPECT_NE(std::find(in.begin(), in.end(), c.code), in.end()) << mc.dump();
    EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
  }
}

TEST_F(Replace, AnUnknownCodeOnTheScreenChangesNothing) {
  const Files before = files();
  // The first two routines get an unknown first code. V96FUN9 gets a valid sub-account, 233505,
  // and fails on the third party 123, so its second field is checked too.
  for (auto [routine, keys] : {std::pair{"V96FUN6", "S123{Enter}{Enter}"}, {"V96FUN8", "S999999{Enter}{Enter}"},
                                {"V96FUN9", "S233505{Enter}123{Enter}{Enter}"}}) {
    SCOPED_TRACE(routine);
    run_keys(routine, keys);
    EXPECT_NE(mc.dump().find("No existe"), std::string::npos) << mc.dump();
    EXPECT_EQ(files(), before);
  }
}

TEST_F(Replace, RefusalsChangeNothing) {
  const struct Case {
    const char* what;
    CodeChange change;
    const char* says;
  } cases[] = {
      {"the same third party", third(kA, kA, 1, 12), "mismo tercero"},
      {"an unknown new third party", third(kA, "123", 1, 12), "No existe"},
      {"the same account", account("110505", "110505"), "misma Cuenta"},
      {"a four-digit account", account("1105", "110505"), "seis u ocho"},
      {"a six-digit target with auxiliaries", account("110505", "110510"), "auxiliares"},
      {"an unknown posting row", pair("233505", kA, "233595", kB), "No existe"},
      {"the same pair", pair("233505", kB, "233505", kB), "misma Subcuenta"},
  };
  // This row gives 110510 an auxiliary, which makes it unfit as a six-digit target. It has to be
  // added before the files are recorded, or the row itself would count as a change.
  add_row("HM", {{"HMCODIGO", "11051001*"}, {"HMCUENTA", "CAJA MENOR UNO"}});
  const Files before = files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const yearend::ReplaceOutcome out = service(c.change);
    // The status is checked apart from the text, so a failure of another kind whose message
    // happens to contain the words does not pass.
    EXPECT_EQ(out.status, yearend::ReplaceStatus::Refused);
    EXPECT_NE(out.message.find(L(c.says)), std::string::npos) << out.message;
    EXPECT_EQ(files(), before);
  }
}

// A counter left at zero by an import does not hide the month's lines.
TEST_F(Replace, AMonthWithLinesAndAStaleZeroCounterIsReplaced) {
  // January still has two lines of kA while its counter says 0. If months were chosen by the
  // counter, January would be skipped and kC would not reach 2.
  set_row("HT", catalog::third_party_key(kA), {{"HTNUM01", "0"}});
  ASSERT_TRUE(service(third(kA, kC, 1, 1)));
  EXPECT_EQ(counter(kC, "01"), Amount::of(2));
  EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
}

TEST_F(Replace, ATableHeldElsewhereShowsTheLockMessageAndChangesNothing) {
  const Files before = files();
  // July lies outside the months asked for, 1 and 2, and a shared open is enough: the replacement
  // needs the whole year to itself.
  auto other = Table::open(resolve(base("HO", "07") + ".DBF"), OpenMode::Shared);
  ASSERT_TRUE(other);
  run_keys("V96FUN6", std::string("S") + kA + "{Enter}" + kC + "{Enter}1{Enter}2{Enter}{Enter}{Right}{Enter}{Enter}");
  other.reset();
  EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
  EXPECT_EQ(files(), before);
}

TEST_F(Replace, ARerunChangesNothing) {
  ASSERT_TRUE(service(third(kA, kC, 1, 12)));
  const std::vector<std::string> once = year_rows();
  // The old third party is still in the catalogue after the first run, so the second is not
  // refused. It succeeds with an empty list of months because no line carries the old code.
  const yearend::ReplaceOutcome again = service(third(kA, kC, 1, 12));
  ASSERT_TRUE(again) << again.message;
  EXPECT_EQ(again.replaced, std::vector<int>{});
  EXPECT_EQ(year_rows(), once);
}

TEST_F(Replace, AKillAtAnyStepLeavesTheYearBeforeOrAfter) {
  const CodeChange change = account("110505", "11050501");
  // The lambda tells the helper whether the replacement succeeded. The check after it covers the
  // totals, which must agree with the movement in the year the kills leave.
  kills_leave_before_or_after([&] { return bool(service(change)); });
  EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vek
