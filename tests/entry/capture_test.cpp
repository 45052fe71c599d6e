// Voucher entry end to end on the in-memory screen: the frame, the voucher
// and line flow, the account panel with its creation offers, the balance
// check and F10, over the demo company's March.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "capture_fixture.h"
#include "platform/table/format.h"
#include "platform/table/os.h"
#include "shell/nit.h"

namespace vek::test {
namespace {

// The start of a session: "Continuar" Si, F2, prefix AB, the proposed
// number and day 15.
const std::string kOpen = "S{F2}AB{Enter}{Enter}15{Enter}";

TEST_F(CaptureTest, ABalancedVoucherReachesTheMovementAndEveryTotal) {
  TestScreen screen;
  run(screen, kOpen +
                  // An expense with a cost centre.
                  keys({"513525", "800123456", "01", "AGUA MARZO", "1000000", "D", ""}) +
                  // Income-tax withheld: 3.4 % misses, 3.5 % is taken.
                  keys({"236540", "", "", "RETENCION", "35000", "C",
                        "1000000{Enter}3.4{Enter}{Enter}3.5{Enter}"}) +
                  // The bank's auxiliary, proposed the month's unbalance.
                  keys({"111005{Enter}01", "", "", "PAGO", "", "C", ""}) +
                  "F{Enter}{F10}");
  ASSERT_TRUE(db().find("HMOV") == nullptr) << "tables closed on leaving";

  auto mov = movement();
  EXPECT_EQ(mov->count(), 3);
  struct Expected {
    const char* code;
    Row fields;
  };
  const Expected lines[] = {
      {"513525*-   800123456",
       {{"HODEBIT", "1000000.00"}, {"HOCREDI", "0.00"}, {"HOCTO", "01"}, {"HORTE", "0.00"}, {"HORTEP", ""}}},
      {"236540*-   800123456",
       {{"HOCREDI", "35000.00"}, {"HORTE", "1000000.00"}, {"HORTEP", "03.50"}, {"HOCTO", ""}}},
      {"11100501*- 800123456", {{"HOCREDI", "965000.00"}, {"HORTE", "0.00"}, {"HORTEP", ""}}},
  };
  for (const Expected& e : lines) {
    SCOPED_TRACE(e.code);
    ASSERT_TRUE(mov->locate([&](const table::Table& t) { return t.c("HOCODIGO") == e.code; }));
    EXPECT_EQ(mov->c("HOCOMPR"), "0803");
    EXPECT_EQ(mov->c("HOC1"), "N");
    EXPECT_EQ(mov->c("HOC2"), "Dcto");
    EXPECT_EQ(mov->c("HOC3"), "    1");
    EXPECT_EQ(mov->c("HOC31"), "AB");
    EXPECT_EQ(mov->d("HOFECHA"), Date::ymd(2026, 3, 15));
    for (const auto& [field, want] : e.fields) {
      const bool number = field != "HOCTO" && field != "HORTEP";
      EXPECT_EQ(number ? mov->n(field).str() : rtrim(mov->c(field)), want) << field;
    }
  }

  auto m = master();
  const std::pair<const char*, const char*> debits[] = {
      {"5*", "1000000.00"}, {"51*", "1000000.00"}, {"5135*", "1000000.00"},
      {"513525*", "1000000.00"}, {"513525*-   800123456", "1000000.00"}};
  for (const auto& [code, amount] : debits) EXPECT_EQ(value(*m, code, "HMDEBI03"), amount) << code;
  const std::pair<const char*, const char*> credits[] = {
      {"2*", "35000.00"}, {"2365*", "35000.00"}, {"236540*-   800123456", "35000.00"},
      {"1*", "965000.00"}, {"111005*", "965000.00"}, {"11100501*", "965000.00"},
      {"11100501*- 800123456", "965000.00"}};
  for (const auto& [code, amount] : credits) EXPECT_EQ(value(*m, code, "HMCRED03"), amount) << code;
  EXPECT_EQ(value(*m, "513525*-   800123456", "HMCUENTA"), "PROVEEDOR SA");
  EXPECT_TRUE(books_agree());

  auto c = centres();
  for (const char* code : {"01*", "015*", "0151*", "015135*", "01513525*", "01513525*-   800123456"})
    EXPECT_EQ(value(*c, code, "HMDEBI03"), "1000000.00") << code;

  auto v = totals();
  EXPECT_EQ(value(*v, "03", "HDEBITO"), "1000000.00");
  EXPECT_EQ(value(*v, "03", "HCREDIT"), "1000000.00");
  auto t = third_parties();
  EXPECT_EQ(value(*t, " 800123456", "HTNUM03"), "3");
  auto u = counters();
  u->go_top();
  EXPECT_EQ(u->n("HUVARIO").str(), "1");

  auto audit = table::Table::open(tree.path("\\VEKTORA\\ARC\\VEKBUSUA.DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(audit);
  audit->go_bottom();
  EXPECT_EQ(audit->c("VEKENSA"), "S");
  EXPECT_EQ(rtrim(audit->c("VEKMODU")), "PRUEBA");
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

const CaptureTest::Line kCashDebit500{"110505", "800123456", "", "CAJA", "500", "D", ""};

TEST_F(CaptureTest, AnUnbalancedMonthKeepsTheOperatorInTheScreenUntilItBalances) {
  TestScreen screen;
  // "F" with the month unbalanced: the notice with the difference, and the
  // F2 mode ends all the same.
  run_to_wait(screen, kOpen + keys(kCashDebit500) + "F{Enter}");
  EXPECT_TRUE(shows("Movimiento descuadrado")) << mc.dump();
  EXPECT_TRUE(shows("$            500.00")) << mc.dump();
  reset_db();
  // F10 refuses to leave.
  run_to_wait(screen, "S{F10}");
  EXPECT_TRUE(shows("Movimiento descuadrado")) << mc.dump();
  reset_db();
  mc.clear_tones();
  // After the notice the browse goes on; a balancing line lets F10 leave.
  run(screen, "S{F10}{Enter}{F2}{Enter}{Enter}{Enter}" +
                  keys({"110505", "800123456", "", "CAJA", "", "C", ""}) + "F{Enter}{F10}");
  EXPECT_EQ(mc.tones().size(), 4u) << "one notice, from the first F10";
  auto v = totals();
  EXPECT_EQ(value(*v, "03", "HDEBITO"), "500.00");
  EXPECT_EQ(value(*v, "03", "HCREDIT"), "500.00");
  EXPECT_TRUE(books_agree());
}

TEST_F(CaptureTest, AClosedMonthOrTheClosingPeriodIsRefusedBeforeAnyTableOpens) {
  auto audit_rows = [&] {
    auto a = table::Table::open(tree.path("\\VEKTORA\\ARC\\VEKBUSUA.DBF"), table::OpenMode::Shared);
    return a->reccount();
  };
  const uint32_t before = audit_rows();
  {
    auto flags = open("HE0126", {}, table::OpenMode::Exclusive);
    flags->go_top();
    flags->put("VEKES03", "N");
    flags->commit();
  }
  TestScreen screen;
  run_to_wait(screen, "S");
  EXPECT_TRUE(shows("no tiene autorización")) << mc.dump();
  reset_db();
  run(screen, "S{Enter}");
  EXPECT_EQ(db().find("HMOV"), nullptr);
  // Period 13 is refused without a word.
  set_period("13", 26);
  build_file_names();
  run(screen, "S");
  EXPECT_EQ(db().find("HMOV"), nullptr);
  // "No" at "Continuar" goes back at once.
  set_period("03", 26);
  build_file_names();
  run(screen, "N");
  EXPECT_EQ(audit_rows(), before) << "no exit record for a screen never entered";
}

TEST_F(CaptureTest, AMissingAuxiliaryAndThirdPartyAreCreatedFromTheLine) {
  TestScreen screen;
  run(screen, kOpen + "111005{Enter}02{Enter}900555111{Enter}" +
                  // The auxiliary: "Crear" (the second choice) and the account dialog.
                  "{Right}{Enter}E11100502{Enter}BANCO DOS{Enter}NS" +
                  // The third party: "Crear Tercero" Si and its dialog (the
                  // NIT, then its check digit).
                  "SI900555111{Enter}" + std::string(1, nit_check_digit("900555111")) +
                  "{Enter}CLIENTE NUEVO{Enter}{Enter}{Enter}{Enter}{Enter}S" +
                  // The code is asked again; the panel now finds everything.
                  keys({"111005{Enter}", "", "", "DEPOSITO", "250", "D", ""}) +
                  keys({"413502", "", "", "VENTA", "", "C", ""}) + "F{Enter}{F10}");
  auto m = master();
  EXPECT_EQ(value(*m, "11100502*", "HMCUENTA"), "BANCO DOS");
  EXPECT_EQ(value(*m, "11100502*- 900555111", "HMCUENTA"), "CLIENTE NUEVO");
  EXPECT_EQ(value(*m, "11100502*- 900555111", "HMDEBI03"), "250.00");
  EXPECT_EQ(value(*m, "413502*-   900555111", "HMCRED03"), "250.00");
  auto t = third_parties();
  EXPECT_EQ(value(*t, " 900555111", "HTNOMBRE"), "CLIENTE NUEVO");
  EXPECT_EQ(value(*t, " 900555111", "HTNUM03"), "2");
  EXPECT_TRUE(books_agree());
}

TEST_F(CaptureTest, TheAccountPanelSaysWhatIsMissing) {
  struct Case {
    const char* name;
    std::string keys;
    const char* shown;
  };
  const Case cases[] = {
      {"a group", "100000{Enter}800123456{Enter}", "Grupo   NO CREADO 10"},
      {"an auxiliary", "111005{Enter}07{Enter}800123456{Enter}", "Auxilia NO CREADA 11100507"},
      {"a third party", "110505{Enter}777{Enter}", "Tercero no Creado"},
      {"a cost centre", "513525{Enter}800123456{Enter}09{Enter}", "Costos no Creado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen screen;
    run_to_wait(screen, kOpen + c.keys);
    EXPECT_TRUE(shows(c.shown)) << mc.dump();
    reset_db();
  }
}

TEST_F(CaptureTest, NothingOfALineOrVoucherReachesTheNext) {
  TestScreen screen(entry::CheckScreen::Invoices);
  run_to_wait(screen, kOpen +
                          // Answered "No": neither posted nor counted.
                          "110505{Enter}800123456{Enter}CAJA{Enter}777{Enter}DN" +
                          // A withholding line, then one whose account this
                          // screen does not check: it stores no base or rate.
                          keys({"236540", "", "", "RETENCION", "35000", "C", "1000000{Enter}3.5{Enter}"}) +
                          keys({"236801", "", "", "ICA", "35000", "D", ""}) +
                          // The voucher balances: "C" is proposed, Enter takes it.
                          "{Enter}");
  EXPECT_NE(mc.row_text(6).find("Nº.    2"), std::string::npos) << "next number proposed\n" << mc.dump();
  reset_db();
  auto mov = movement();
  EXPECT_EQ(mov->count(), 2);
  ASSERT_TRUE(mov->locate([](const table::Table& t) { return t.c("HOCODIGO").substr(0, 6) == "236801"; }));
  EXPECT_TRUE(mov->n("HORTE").is_zero());
  EXPECT_EQ(mov->c("HORTEP"), "     ");
  EXPECT_TRUE(books_agree());
  // The voucher's totals counted the two posted lines once each.
  run_to_wait(screen, kOpen + keys({"236540", "800123456", "", "RETENCION", "35000", "C", "1000000{Enter}3.5{Enter}"}));
  EXPECT_EQ(trim(mc.text_at(6, 33, 18)), "0.00") << mc.dump();
  EXPECT_EQ(trim(mc.text_at(7, 33, 18)), "35,000.00") << mc.dump();
}

// The code field kept the tail of the last code behind the proposed "C":
// after a voucher ending on 233595, typing 4135 gave 413595, and the line
// went to an account nobody typed. The proposal is now "C" alone, and the
// first key typed clears whatever is proposed, so a code typed short is
// asked again instead of being completed by the last one.
TEST_F(CaptureTest, ACodeTypedShortIsAskedAgainNeverCompletedByTheLastCode) {
  const std::string first = kOpen + keys({"110505", "800123456", "", "CAJA", "500", "D", ""});
  const std::string balanced = first + keys({"233595", "", "", "GASTO", "", "C", ""});
  struct Case {
    const char* what;
    std::string keys;
    const char* field;  // the code field as it waits
    bool goes_on;       // the third party is asked next
  };
  const Case cases[] = {
      {"the proposal is C alone", balanced, "C     ", false},
      {"a short code over the C", balanced + "4135{Enter}", "C     ", false},
      {"a short code over the last code", first + "2335{Enter}", "2335  ", false},
      {"the last code taken whole", first + "{Enter}", "110505", true},
      {"a whole code typed", balanced + "413595{Enter}", "413595", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestScreen screen;
    run_to_wait(screen, c.keys);
    EXPECT_EQ(mc.text_at(23, 9, 6), c.field) << mc.dump();
    EXPECT_EQ(mc.row_text(23).find("Tercero") != std::string::npos, c.goes_on) << mc.dump();
    reset_db();
  }
}

TEST_F(CaptureTest, ARegisteredInvoiceNumberIsShownAndMayTakeMoreLines) {
  TestScreen screen(entry::CheckScreen::Invoices, entry::Registry::Invoices);
  run(screen, kOpen + keys(kCashDebit500) + keys({"413502", "", "", "VENTA", "", "C", ""}) + "F{Enter}{F10}");
  run_to_wait(screen, "S{F2}{Enter}1{Enter}");
  EXPECT_TRUE(shows("ya registrada")) << mc.dump();
  reset_db();
  run(screen, "S{F2}{Enter}1{Enter}S15{Enter}" + keys(kCashDebit500) +
                  keys({"413502", "", "", "VENTA", "", "C", ""}) + "F{Enter}{F10}");
  auto mov = movement();
  EXPECT_EQ(mov->count([](const table::Table& t) { return t.c("HOC3") == "    1"; }), 4);
  auto n = open("HN0126");
  EXPECT_EQ(n->count(), 1) << "one registry row for invoice 1 AB";
  EXPECT_TRUE(books_agree());
}

TEST_F(CaptureTest, TheAccountLookupFollowsTheTypedDigits) {
  TestScreen screen;
  // A missing group offers the lookup; 1, 1, 0 shows 1105 on the top row.
  run_to_wait(screen, kOpen + "100000{Enter}800123456{Enter}{Enter}110");
  EXPECT_EQ(mc.text_at(7, 1, 3), "Cta") << mc.dump();
  EXPECT_EQ(mc.text_at(7, 5, 4), "1105") << mc.dump();
  reset_db();
  // Enter on a class row gives its digit; the code prompt shows it (no
  // "C" proposed right after the lookup) and asks again when it is taken.
  run_to_wait(screen, kOpen + "100000{Enter}800123456{Enter}{Enter}1{Enter}");
  EXPECT_EQ(mc.text_at(23, 9, 6), "1     ") << mc.dump();
  reset_db();
  run_to_wait(screen, kOpen + "100000{Enter}800123456{Enter}{Enter}1{Enter}{Enter}");
  EXPECT_EQ(mc.text_at(23, 9, 6), "C     ") << mc.dump();
  EXPECT_EQ(mc.row_text(23).find("Tercero"), std::string::npos) << mc.dump();
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

TEST_F(CaptureTest, ALineWhosePostingMeetsALockIsNeitherWrittenNorCounted) {
  auto holder = master();  // another workstation holds the accounts master
  ASSERT_TRUE(holder->lock_file());
  // F11, unused by the prompts, lets it go while the code is asked.
  mc.set_key(key::F11, [&] { holder->unlock(); });
  TestScreen screen;
  run_to_wait(screen, kOpen + keys({"110505", "800123456", "", "REHUSADA", "500", "D", ""}) +
                          "{Enter}{F11}" + keys({"110505", "", "", "CAJA", "300", "D", ""}));
  mc.set_key(key::F11, {});
  EXPECT_EQ(trim(mc.text_at(6, 33, 18)), "300.00") << mc.dump();
  reset_db();
  auto mov = movement();
  EXPECT_EQ(mov->count(), 1);
  mov->go_top();
  EXPECT_EQ(rtrim(mov->c("HOC4")), "CAJA");
  EXPECT_TRUE(books_agree());
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

// Once the journal's header is zeroed (the group's commit point), every
// read and write of the tables fails until the test lets go: a disk that
// fills up, or fails, just after a posting reached the books.
struct FailAfterCommit : table::Os {
  int journal = -1;
  bool failing = false;
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = Os::open(path, flags, mode);
    // The journal is made as "VJ....TMP" and renamed ".JNL" once synced.
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.rfind("VJ", 0) == 0 && name.size() > 4 && name[name.size() - 4] == '.') journal = fd;
    return fd;
  }
  ssize_t pread(int fd, void* buf, size_t n, off_t off) override {
    if (failing) return errno = EIO, -1;
    return Os::pread(fd, buf, n, off);
  }
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (failing) return errno = ENOSPC, -1;
    const ssize_t done = Os::pwrite(fd, buf, n, off);
    // The group commits with its journal's end record ('E', its length 4,
    // the count of changes, a check): every write after that one fails.
    const char* b = static_cast<const char*>(buf);
    constexpr size_t kEnd = table::fmt::kJnlRecordHead + 8;
    if (fd == journal && n >= kEnd && b[n - kEnd] == 'E' && b[n - kEnd + 1] == 4 && b[n - kEnd + 2] == 0)
      failing = true;
    return done;
  }
};

// A failure after the commit point (the disk full once the group's journal
// is written, so that its tables cannot be) was reported as a failed
// posting, although the line was in the books: the operator typed it again
// and posted it twice. Now the posting reports success with a warning that
// does not say the line is missing, and once the disk is back the voucher's
// totals count it.
TEST_F(CaptureTest, AFailureAfterTheCommitIsAWarningAndTheLineCounts) {
  FailAfterCommit os;
  table::OsOverride guard(&os);
  mc.set_key(key::F11, [&] { os.failing = false; });  // the disk recovers while the warning is read
  const std::string line = keys({"110505", "800123456", "", "CAJA", "500", "D", ""});
  TestScreen screen;
  // The warning, as it waits to be acknowledged.
  run_to_wait(screen, kOpen + line + "{F11}");
  EXPECT_TRUE(shows("quedó grabada")) << mc.dump();
  EXPECT_FALSE(shows("no grabada")) << mc.dump();
  reset_db();
  // Acknowledged: the voucher's debits count the line.
  run_to_wait(screen, kOpen + line + "{F11}{Enter}");
  EXPECT_EQ(trim(mc.text_at(6, 33, 18)), "500.00") << mc.dump();
  mc.set_key(key::F11, {});
  reset_db();
  auto mov = movement();
  EXPECT_EQ(mov->count(), 2) << "each line posted once";
  EXPECT_TRUE(books_agree());
}

}  // namespace
}  // namespace vek::test
