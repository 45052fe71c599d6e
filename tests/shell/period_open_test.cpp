// ENTRAR (may the period take entries?) and the audit record CONTROL.
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/audit.h"
#include "shell/period.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

// Checks ENTRAR and CONTROL against real tables, with a user and company put straight into the
// state instead of typed at the sign-in screens. Each test still calls set_period and then
// build_file_names itself before the routine it tests. ENTRAR is judged by OPCION, the screen, the
// unread keys and whether HCII is left open; CONTROL by the records read back from the audit
// table.
class SignedIn : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    State& s = st();
    s.USUACOD = "HM ";
    s.CODEMP = "01";
    s.DIRARCEMP = tree.company_folder();
  }

  // Character m-1 of `months` goes to the field of month m, so the string needs twelve characters.
  // The table closes when `flags` goes out of scope, which leaves the file free for ENTRAR.
  void set_flags(const std::string& months, const std::string& closing) {
    auto flags = table::Table::open(tree.path(tree.company_folder() + "HE0126.DBF"));
    ASSERT_TRUE(flags);
    flags->go_top();
    for (int m = 1; m <= 12; ++m) flags->put("VEKES" + strzero(m, 2), months.substr(m - 1, 1));
    flags->put("VEKES13", closing);
    flags->commit();
  }

  // Shared mode lets CONTROL use the table while a test still holds this handle.
  std::unique_ptr<table::Table> audit_log() {
    return table::Table::open(tree.path("\\VEKTORA\\ARC\\VEKBUSUA.DBF"), table::OpenMode::Shared);
  }
};

TEST_F(SignedIn, EntrarFollowsTheMonthFlagsAndTheClosedYearMark) {
  struct Case {
    const char* mes;
    const char* months;  // VEKES01..12
    const char* closing;  // VEKES13
    const char* answer;
    const char* notice;  // on row 9, "" for none
  };
  // In "SSNSSSSSSSSS" the third character is N, so month 03 is refused while 04 reads S and is
  // allowed.
  const Case cases[] = {
      {"03", "SSNSSSSSSSSS", " ", "N", "El periodo de Marzo no tiene autorizaci\xC3\xB3n"},
      {"04", "SSNSSSSSSSSS", " ", "S", ""},
      {"04", "            ", " ", "S", ""},  // a blank flag allows entry
      {"13", "NNNNNNNNNNNN", "1", "N", "El presente a\xC3\xB1o gravable ya fue cerrado"},
      {"12", "SSSSSSSSSSSS", "1", "S", ""},  // the closed year bars only period 13
      {"13", "SSSSSSSSSSSS", " ", "S", ""},
      // "N" on period 13 used to be stored and ignored; it closes the period
      // like a month (the closed-year notice stays for the mark "1").
      {"13", "SSSSSSSSSSSS", "N", "N", "El periodo de Dic.Cierre no tiene autorizaci\xC3\xB3n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mes) + " " + c.months + " " + c.closing);
    // The case before left HCII open, and set_flags has to open the same file again.
    reset_db();
    set_flags(c.months, c.closing);
    set_period(c.mes, 26);
    build_file_names();
    mc.set_colour("W/N");
    mc.clear_screen();
    // The single key also works as a probe: a notice consumes it and leaves 0 pending, no notice
    // leaves 1.
    mc.keys("{Enter}");  // the acknowledge of a notice
    ENTRAR();
    EXPECT_EQ(st().OPCION, c.answer);
    if (*c.notice) {
      EXPECT_NE(mc.row_text(9).find(c.notice), std::string::npos) << mc.dump();
      EXPECT_EQ(mc.colour_at(9, 40), "R/W");
      EXPECT_EQ(mc.keys_pending(), 0u);
    } else {
      EXPECT_EQ(mc.keys_pending(), 1u);
      mc.keys("");
    }
    EXPECT_NE(db().find("HCII"), nullptr);  // left open for the caller
    while (mc.keys_pending()) mc.poll_key();
  }
}

TEST_F(SignedIn, EntrarOnALockedFlagsFileRefusesWithTheLockMessage) {
  set_period("03", 26);
  build_file_names();
  // `holder` must live until the test ends, since its open handle is what makes ENTRAR's own open
  // fail.
  auto holder = table::Table::open(tree.path(tree.company_folder() + "HE0126.DBF"));
  ASSERT_TRUE(holder);
  mc.keys("{Enter}");
  ENTRAR();
  EXPECT_EQ(st().OPCION, "N");
  EXPECT_TRUE(on_screen("Fichero Bloqueado"));
  EXPECT_EQ(db().find("HCII"), nullptr);
}

TEST_F(SignedIn, ControlAppendsOneAuditRecordWithoutTheKey) {
  set_period("03", 26);
  build_file_names();
  mc.set_time(13 * 3600 + 5 * 60 + 9);
  State& s = st();
  s.MODU = "Entrada al Sistema Contable";
  s.ENSA = "E";
  CONTROL();
  // Only ENSA differs between the two calls, so E at the top and S at the bottom prove the order
  // of appending.
  s.ENSA = "S";
  CONTROL();
  reset_db();
  auto log = audit_log();
  ASSERT_TRUE(log);
  ASSERT_EQ(log->count(), 2);
  log->go_bottom();
  EXPECT_EQ(log->c("VEKCODI"), "HM ");
  // The day is the console's, set in the fixture, not the period's first day, 1 March.
  EXPECT_EQ(log->d("VEKFECH"), Date::ymd(2026, 3, 15));
  EXPECT_EQ(log->c("VEKHORA"), "13:05:09");
  EXPECT_EQ(rtrim(log->c("VEKMODU")), "Entrada al Sistema Contable");
  EXPECT_EQ(log->c("VEKEMPR"), "01");
  EXPECT_EQ(log->c("VEKENSA"), "S");
  log->go_top();
  EXPECT_EQ(log->c("VEKENSA"), "E");
}

TEST_F(SignedIn, ControlWritesNothingWhenTheFirstRecordIsLocked) {
  set_period("03", 26);
  build_file_names();
  st().ENSA = "E";
  // The log starts empty, so this call supplies the record that is locked below.
  CONTROL();
  reset_db();
  auto other = audit_log();  // another workstation holding the first record
  other->go_top();
  ASSERT_TRUE(other->lock_record());
  CONTROL();
  reset_db();
  other->unlock();
  EXPECT_EQ(other->count(), 1);
}

}  // namespace
}  // namespace vek
