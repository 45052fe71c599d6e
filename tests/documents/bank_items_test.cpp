// The bank items kept between reconciliations: the carry to the next
// month, the initial pending items, the corrections.
#include "documents/bank_items.h"

#include "bank_fixture.h"
#include "shell/registry.h"
#include "tests/support/run_keys.h"

namespace vek::test {
namespace {

using documents::bank::CarryResult;
using documents::bank::check_initial;
using documents::bank::InitialItem;
using documents::bank::ItemCheck;

// Two-digit years are placed by their distance from the current year, not compared as numbers: 98
// against 26 counts as earlier although it is larger, and 00 against 99 counts as later although
// it is smaller.
TEST(InitialItems, TheMonthTheYearAndAnEarlierPeriod) {
  // The period may be 13, the closing one, and December still counts as earlier than it; the
  // item's own month has to be 01 to 12.
  struct Case {
    const char *month, *year, *period, *current_year, *value;
    ItemCheck expected;
  } cases[] = {
      {"12", "25", "03", "26", "10", ItemCheck::Ok},
      {"02", "26", "03", "26", "10", ItemCheck::Ok},
      {"12", "13", "01", "26", "10", ItemCheck::Ok},         // an old cheque
      {"12", "98", "01", "26", "10", ItemCheck::Ok},         // 1998
      {"12", "98", "01", "99", "10", ItemCheck::Ok},
      {"03", "26", "03", "26", "10", ItemCheck::NotEarlier},  // the current period itself
      {"04", "26", "03", "26", "10", ItemCheck::NotEarlier},
      {"01", "27", "03", "26", "10", ItemCheck::NotEarlier},
      {"01", "00", "03", "99", "10", ItemCheck::NotEarlier},  // 2000 after 1999
      {"12", "26", "13", "26", "10", ItemCheck::Ok},         // December before its closing
      {"00", "25", "03", "26", "10", ItemCheck::Month},
      {"13", "25", "03", "26", "10", ItemCheck::Month},
      {"1 ", "25", "03", "26", "10", ItemCheck::Month},
      {"AB", "25", "03", "26", "10", ItemCheck::Month},
      {"12", "2 ", "03", "26", "10", ItemCheck::Year},
      {"12", "X5", "03", "26", "10", ItemCheck::Year},
      {"12", "25", "03", "26", "0", ItemCheck::NoValue},
  };
  for (const Case& c : cases) {
    // Only the month, the year and the value vary, so each refusal comes from one of those three.
    InitialItem item{"E", c.month, c.year, "0001", "    1", "X", Amount::parse(c.value)};
    EXPECT_EQ(check_initial(item, c.period, c.current_year), c.expected)
        << c.month << "/" << c.year << " in " << c.period << "/" << c.current_year;
  }
}

// The cheque February's closing left pending, as the fixture's month holds it.
const Row kFebruaryCheque = {{"HOCODIGO", kBank},   {"HOC1", "E"},      {"HOC2", "0099"},
                                          {"HOC3", "   77"},    {"HOC4", "ARRENDAMIENTO"}, {"HOCREDI", "80.00"},
                                          {"HOTIPO", "1"},       {"HOANOME", "0226"}};

// Every test starts from March's two pending rows and February's three items, drives a routine by
// its keys and then compares the rows in the tables.
class BankItems : public BankTest {
 protected:
  // February's items: an operator's entry (not carried) and the pending
  // rows its closing left, of two accounts.
  void SetUp() override {
    BankTest::SetUp();
    auto feb = open("HB012602");
    add(*feb, {{"HOCODIGO", kBank}, {"HOC1", "C"}, {"HODEBIT", "10.00"}, {"HOTIPO", "C"}});
    add(*feb, kFebruaryCheque);
    // March holds this cheque too, but as of 0226. That one difference makes it a row the carry
    // would drop, while cheque 0099 is the same in both months.
    add(*feb, {{"HOCODIGO", kOtherBank}, {"HOC1", "E"}, {"HOC2", "0777"}, {"HOCREDI", "40.00"},
               {"HOTIPO", "1"}, {"HOANOME", "0126"}});
  }
  // The table is closed again on return; an open left behind would make a later carry end in
  // Locked.
  std::vector<std::string> pending_rows() {
    auto t = pending();
    return item_rows(*t);
  }
  void run_entry(const char* routine, std::string_view keys) {
    testing::run_routine_keys(mc, routine, keys);
    reset_db();
  }
  // Stops where the routine waits for a key, so that screen() can read the message or page it is
  // showing.
  void run_entry_to_wait(const char* routine, std::string_view keys) {
    testing::run_routine_to_wait(mc, routine, keys);
  }
  // The line break after each row keeps a search from matching text that runs from one row into
  // the next.
  std::string screen() const {
    std::string s;
    for (int r = 0; r < kRows; ++r) s += rtrim(mc.row_text(r)) + "\n";
    return s;
  }
  // February's rows of type 1, in table order. Each keeps the period it came from, 0226 or 0126,
  // whatever month it is carried into.
  const std::vector<std::string> kCarried = {kBank + "|E|0099|0.00|80.00|0.00|0.00|1|0226",
                                             kOtherBank + "|E|0777|0.00|40.00|0.00|0.00|1|0126"};
};

TEST_F(BankItems, TheCarryReplacesThePendingItemsAndTwiceGivesTheSame) {
  // The fixture's pending items are February's own: among those carried.
  auto t = open("HA012603", {}, table::OpenMode::Exclusive);
  // With the 0226 row of cheque 0777 gone, the month holds nothing the carry would drop, so no
  // question comes up and a single S is enough.
  t->zap();
  // The exclusive open has to end before pend() opens the same table.
  t.reset();
  pend(kFebruaryCheque);
  run_entry("V96CBA3", "S");
  EXPECT_EQ(pending_rows(), kCarried);
  // The month now holds just what February gives, so again nothing is asked; a carry that appended
  // would leave four rows here.
  run_entry("V96CBA3", "S");
  EXPECT_EQ(pending_rows(), kCarried);
}

// Fault: the carry replaced the month's pending items without a word, so
// items typed for the month were lost.
TEST_F(BankItems, PendingItemsTheCarryWouldDropAreCountedAndAskedAbout) {
  // The fixture's month holds cheque 0099 (carried) and 0777 of 11100502
  // dated 02/26 (not among February's rows as they stand).
  const auto before = pending_rows();
  run_entry_to_wait("V96CBA3", "S");
  EXPECT_NE(screen().find("El mes tiene 1 partida(s) pendiente(s)"), std::string::npos) << screen();
  // The second key answers the question: N leaves the table as it was, S lets the carry replace
  // it.
  run_entry("V96CBA3", "SN");
  EXPECT_EQ(pending_rows(), before);
  run_entry("V96CBA3", "SS");
  EXPECT_EQ(pending_rows(), kCarried);
}

TEST_F(BankItems, TheCarryWritesNothingWhenAFileIsHeldOrChangedSinceTheQuestion) {
  const auto before = pending_rows();
  const std::string prev = tree.path(tree.company_folder() + "HB012602.DBF");
  const std::string month = tree.path(tree.company_folder() + "HA012603.DBF");
  // The plan is made under opens that end with the block, because carry() opens the tables by path
  // and is refused while another open exists.
  documents::bank::CarryPlan plan;
  {
    auto p = open("HB012602");
    auto m = pending();
    plan = documents::bank::plan_carry(*p, *m);
  }
  EXPECT_EQ(plan.dropped, 1);
  {
    // Even a shared open of the source month is enough to refuse the carry.
    auto held = open("HB012602", {}, table::OpenMode::Shared);
    EXPECT_EQ(documents::bank::carry(prev, month, plan), CarryResult::Locked);
  }
  pend({{"HOCODIGO", kBank}, {"HOC1", "C"}, {"HODEBIT", "5.00"}, {"HOTIPO", "1"}, {"HOANOME", "0126"}});
  const auto changed = pending_rows();
  // The plan counted one dropped row, but the month has gained another since; going on would lose
  // an item the operator was never asked about.
  EXPECT_EQ(documents::bank::carry(prev, month, plan), CarryResult::Changed);
  EXPECT_EQ(pending_rows(), changed);
  // Makes sure the extra row was really written, or the comparison above would prove nothing.
  EXPECT_NE(changed, before);

  // On screen the lock message, and nothing written.
  auto held = open("HA012603", {}, table::OpenMode::Shared);
  run_entry_to_wait("V96CBA3", "SS");
  EXPECT_NE(screen().find("Bloqueado"), std::string::npos) << screen();
  held.reset();
  EXPECT_EQ(pending_rows(), changed);
}

TEST_F(BankItems, TheFirstPeriodRefusesWithItsNoticeAndTheClosingPeriodReadsDecember) {
  const auto before = pending_rows();
  st().MES = "01";
  run_entry_to_wait("V96CBA3", "S");
  EXPECT_NE(screen().find("realiza entre periodos de un mismo"), std::string::npos) << screen();
  EXPECT_EQ(pending_rows(), before);

  // The period is set before the file names are built from it. Period 13 takes its items from
  // December, HB012612, and the carry fills HA012613.
  set_period("13", 26);
  build_file_names();
  {
    auto dec = open("HB012612");
    add(*dec, {{"HOCODIGO", kBank}, {"HOC1", "C"}, {"HODEBIT", "7.00"}, {"HOTIPO", "1"}, {"HOANOME", "1226"}});
  }
  run_entry("V96CBA3", "S");
  auto closing = open("HA012613");
  EXPECT_EQ(item_rows(*closing), std::vector<std::string>{kBank + "|C||7.00|0.00|0.00|0.00|1|1226"});
}

// The keys that pick kBank: account 111005, subaccount 01, third party 800123456, and S to
// confirm.
const std::string kAccount = "111005{Enter}01{Enter}800123456{Enter}S";

TEST_F(BankItems, InitialItemsAreTypedAsPendingItemsOfAnEarlierPeriod) {
  // A cheque of December 2013 and a deposit of January; a month that is not
  // earlier is refused and typed again.
  run_entry("V96CBA4", "S" + kAccount + "{F2}E{Enter}12{Enter}13{Enter}0450{Enter}00012{Enter}ARRIENDO{Enter}75{Enter}" +
                           "{F2}C{Enter}03{Enter}26{Enter}CONSIGNACION{Enter}60{Enter}{Enter}" +
                           "01{Enter}{Enter}{Enter}{Enter}{F10}");
  // The fixture's two rows come first, so the typed ones are at 2 and 3; the size is asserted
  // before they are indexed.
  const auto rows = pending_rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], kBank + "|E|0450|0.00|75.00|0.00|0.00|1|1213");
  // Month 03 was refused and 01 typed over it; the bare Enters kept the other fields, so year 26
  // gives 0126. A deposit's value goes to the debit, a cheque's to the credit.
  EXPECT_EQ(rows[3], kBank + "|C||60.00|0.00|0.00|0.00|1|0126");
  // The reconciliation counts both as pending from earlier periods.
  auto r = run();
  // CHMA is 80.00 of cheque 0099 plus the typed 75.00; the 40.00 of cheque 0777 belongs to the
  // other account and stays out.
  const auto s = r->rec.summary(Amount());
  EXPECT_EQ(s.CHMA.str(), "155.00");
  EXPECT_EQ(s.COMA.str(), "60.00");
}

TEST_F(BankItems, TheInitialItemsPageShowsTheAccountsTypedItemsOnly) {
  run_entry_to_wait("V96CBA4", "S" + kAccount);
  const std::string s = screen();
  EXPECT_NE(s.find("Cheque Nº.   0099    77 ARRENDAMIENTO                       C           80.00"), std::string::npos) << s;
  // Cheque 0777 is in the same table under the other account, so its absence shows that the page
  // selects by account.
  EXPECT_EQ(s.find("0777"), std::string::npos) << s;
  EXPECT_NE(s.find("F2=Adicionar"), std::string::npos) << s;
}

TEST_F(BankItems, CorrectionsEditTheFieldsOfTheRowsOwnLetter) {
  item({{"HOCODIGO", kBank}, {"HOC1", "C"}, {"HODEBIT", "500.00"}, {"HOTIPO", "C"}, {"HBREGIS", "1"}});
  item({{"HOCODIGO", kBank}, {"HOC1", "E"}, {"HOC2", "0101"}, {"HOCREDI", "200.00"}, {"HOTIPO", "C"},
        {"HBREGIS", "2"}});
  // A row of another account, which must come through both corrections unchanged.
  item({{"HOCODIGO", kOtherBank}, {"HOC1", "C"}, {"HODEBIT", "9.00"}, {"HOTIPO", "C"}});
  // The deposit first (C before E): "Control" E changes nothing of what is
  // edited; the deposit's debit only. Then the cheque's four fields.
  run_entry("V96CBA2", "S" + kAccount + "{F2}E{Enter}550{Enter}" +
                           "{Down}{F2}C{Enter}0102{Enter}00003{Enter}PAGO{Enter}210{Enter}{F10}");
  EXPECT_EQ(stored_items(), (std::vector<std::string>{kBank + "|C||550.00|0.00|0.00|0.00|C|",
                                                      kBank + "|E|0102|0.00|210.00|0.00|0.00|C|",
                                                      kOtherBank + "|C||9.00|0.00|0.00|0.00|C|"}));
  // item_rows() leaves out HOC3 and HOC4, so they are read from record 2, the cheque, second of
  // the rows added.
  auto t = items();
  t->go_to(2);
  EXPECT_EQ(rtrim(t->c("HOC3")), "00003");
  EXPECT_EQ(rtrim(t->c("HOC4")), "PAGO");
}

TEST_F(BankItems, CorrectionsMarkAndRecallARow) {
  item({{"HOCODIGO", kBank}, {"HOC1", "D"}, {"HOCREDI", "20.00"}, {"HOTIPO", "C"}});
  run_entry_to_wait("V96CBA2", "S" + kAccount + "{F3}");
  EXPECT_NE(screen().find("B o r r a r"), std::string::npos) << screen();
  {
    auto t = items();
    t->go_to(1);
    // F3 only marks the row: it keeps its record number and can still be reached.
    EXPECT_TRUE(t->deleted());
  }
  // A new run still offers the marked row, otherwise F4 would have nothing to recall.
  run_entry("V96CBA2", "S" + kAccount + "{F4}{F10}");
  auto t = items();
  t->go_to(1);
  EXPECT_FALSE(t->deleted());
}

TEST_F(BankItems, ATableHeldElsewhereGivesTheLockMessageAndWritesNothing) {
  for (const char* routine : {"V96CBA2", "V96CBA4"}) {
    SCOPED_TRACE(routine);
    // Each routine is refused on the table it edits: V96CBA2 on the month's items, V96CBA4 on the
    // pending ones. The hold ends with each pass of the loop.
    auto held = open(std::string(routine) == "V96CBA2" ? "HB012603" : "HA012603", {}, table::OpenMode::Exclusive);
    run_entry_to_wait(routine, "S" + kAccount);
    EXPECT_NE(screen().find("Bloqueado"), std::string::npos) << screen();
  }
  // A row locked by another workstation: the change is refused.
  item({{"HOCODIGO", kBank}, {"HOC1", "D"}, {"HOCREDI", "20.00"}, {"HOTIPO", "C"}});
  auto other = items();
  // Unlike the exclusive opens above, this lock sits on a shared open, so the page comes up and it
  // is the F3 that is refused.
  ASSERT_TRUE(other->lock_file());
  run_entry_to_wait("V96CBA2", "S" + kAccount + "{F3}");
  EXPECT_NE(screen().find("Bloqueado"), std::string::npos) << screen();
  other->unlock();
  other->go_to(1);
  EXPECT_FALSE(other->deleted());
}

}  // namespace
}  // namespace vek::test
