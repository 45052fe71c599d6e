// The month locks: the screen SEGURIDAD CAPTURA DE DATOS, the flags it
// writes and the period-open check that reads them.
#include "shell/month_locks.h"

#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/period.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

// Keys that reach the walk: "Continuar" answered Si, then F2.
constexpr const char* kOpenWalk = "S{F2}";
// Thirteen answers that keep every period open.
const std::string kAllYes(13, 'S');

class MonthLocks : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    signed_in_as_administrator();
  }

  std::unique_ptr<table::Table> flags_table() {
    auto t = table::Table::open(tree.path(tree.company_folder() + "HE0126.DBF"), table::OpenMode::Shared);
    t->go_top();
    return t;
  }

  // VEKES01..VEKES13 as one text, blanks kept.
  std::string flags() {
    auto t = flags_table();
    std::string out;
    for (int p = 1; p <= 13; ++p) out += t->c("VEKES" + strzero(p, 2));
    return out;
  }

  void set_flags(const std::string& thirteen) {
    auto t = table::Table::open(tree.path(tree.company_folder() + "HE0126.DBF"));
    t->go_top();
    for (int p = 1; p <= 13; ++p) t->put("VEKES" + strzero(p, 2), thirteen.substr(p - 1, 1));
    t->commit();
  }

  // The screen run with `keys`; it must return by itself.
  void run(const std::string& keys) {
    mc.keys(keys);
    V96UTI1();
    EXPECT_EQ(mc.keys_pending(), 0u) << mc.dump();
    EXPECT_FALSE(db().has_current());
  }

  // The state shown on period p's row: "Si", "No", "Cerrado" or "".
  std::string shown(int p) {
    const int row = 6 + p;
    if (mc.text_at(row, 50, 7) == "Cerrado") return "Cerrado";
    if (mc.text_at(row, 50, 2) == "Si") return "Si";
    if (mc.text_at(row, 53, 2) == "No") return "No";
    return "";
  }

  // Runs the screen until it waits at its keys and returns what each row shows.
  std::string screen_states(const std::string& keys = "S") {
    mc.keys(keys);
    EXPECT_THROW(V96UTI1(), KeyScriptEnded);
    std::string out;
    for (int p = 1; p <= 13; ++p) out += shown(p).substr(0, 1);
    reset_db();
    return out;
  }
};

TEST_F(MonthLocks, TheScreenShowsEachPeriodAsItsFlagStands) {
  struct Case {
    const char* flags;  // VEKES01..13
    const char* shown;  // first letter of each row: S(i), N(o), C(errado)
  };
  const Case cases[] = {
      {"SSNSSSSSSSSSS", "SSNSSSSSSSSSS"},
      // A blank flag allows entry, and says so.
      {"  N          ", "SSNSSSSSSSSSS"},
      // Period 13 closed for entry, and a closed year.
      {"NNNNNNNNNNNNN", "NNNNNNNNNNNNN"},
      {"SSSSSSSSSSSS1", "SSSSSSSSSSSSC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    set_flags(c.flags);
    EXPECT_EQ(screen_states(), c.shown) << mc.dump();
  }
  EXPECT_EQ(mc.row_text(0).find("SEGURIDAD CAPTURA DE DATOS"), 27u);
  EXPECT_EQ(mc.text_at(7, 26, 21), "Enero ...............");
  EXPECT_EQ(mc.text_at(19, 26, 21), "Diciembre Cierre.....");
  EXPECT_EQ(mc.row_text(24).substr(0, 22), "F2=Autorizar F10=Salir");
}

TEST_F(MonthLocks, CloseMarchRefusesEntryThereAndReopenAllowsItAgain) {
  set_flags(kAllYes);
  // Each row starts on its state: Enter keeps it, N closes March.
  run(std::string(kOpenWalk) + "{Enter}{Enter}N" + std::string(10, '\r'));
  EXPECT_EQ(flags(), "SSNSSSSSSSSSS");

  mc.keys("{Enter}");  // the refusal's acknowledge
  ENTRAR();
  EXPECT_EQ(st().OPCION, "N");
  EXPECT_TRUE(on_screen("El periodo de Marzo no tiene autorizaci\xC3\xB3n")) << mc.dump();
  reset_db();

  // March starts on "No" now; S opens it, the rest keep their state.
  run(std::string(kOpenWalk) + "{Enter}{Enter}S" + std::string(10, '\r'));
  EXPECT_EQ(flags(), kAllYes);
  ENTRAR();
  EXPECT_EQ(st().OPCION, "S");
}

// A closed year's mark used to be replaced by whatever the thirteenth row
// answered, reopening period 13 of a closed year from a screen meant only to
// open and close months. Now the row shows "Cerrado", is left out of the
// walk, and the mark stays whatever the walk does.
TEST_F(MonthLocks, AClosedYearStaysClosedAfterAPassOfTheScreen) {
  set_flags("SSSSSSSSSSSS1");
  run(std::string(kOpenWalk) + std::string(12, 'S'));
  EXPECT_EQ(flags(), "SSSSSSSSSSSS1");
  run(std::string(kOpenWalk) + std::string(12, 'N'));
  EXPECT_EQ(flags(), "NNNNNNNNNNNN1");
  set_period("13", 26);
  build_file_names();
  mc.keys("{Enter}");
  ENTRAR();
  EXPECT_EQ(st().OPCION, "N");
  EXPECT_TRUE(on_screen("El presente a\xC3\xB1o gravable ya fue cerrado")) << mc.dump();
}

// "No" on the thirteenth row was stored and then ignored: period 13 kept
// taking entries while the screen said it was closed. ENTRAR now refuses it.
TEST_F(MonthLocks, NoOnTheClosingPeriodClosesItForEntry) {
  set_flags(kAllYes);
  run(std::string(kOpenWalk) + std::string(12, '\r') + "N");
  EXPECT_EQ(flags(), "SSSSSSSSSSSSN");
  set_period("13", 26);
  build_file_names();
  mc.keys("{Enter}");
  ENTRAR();
  EXPECT_EQ(st().OPCION, "N");
  EXPECT_TRUE(on_screen("El periodo de Dic.Cierre no tiene autorizaci\xC3\xB3n")) << mc.dump();
}

TEST_F(MonthLocks, EscAbandonsTheWalkWithNothingWritten) {
  set_flags(kAllYes);
  // Three rows answered No, then Esc; the rows show the stored states again
  // and F10 leaves.
  mc.keys(std::string(kOpenWalk) + "NNN{Esc}");
  EXPECT_THROW(V96UTI1(), KeyScriptEnded);
  EXPECT_EQ(shown(1), "Si") << mc.dump();
  EXPECT_EQ(shown(3), "Si");
  mc.keys("{F10}");
  reset_db();
  EXPECT_EQ(flags(), kAllYes);
}

TEST_F(MonthLocks, ARefusedLockWritesNothingAndSaysSo) {
  set_flags(kAllYes);
  auto other = flags_table();  // another workstation holding the record
  ASSERT_TRUE(other->lock_record());
  run(std::string(kOpenWalk) + std::string(13, 'N') + "{Enter}");
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
  other->unlock();
  other.reset();
  EXPECT_EQ(flags(), kAllYes);
}

TEST_F(MonthLocks, TheYearEndMarkWrittenDuringTheWalkIsKept) {
  set_flags(kAllYes);
  // The year-end close runs on another workstation while the operator
  // answers (F9, bound here, stands for it).
  mc.set_key(key::F9, [this] {
    auto t = flags_table();
    ASSERT_TRUE(t->lock_record());
    t->put("VEKES13", "1");
    t->unlock();
  });
  run(std::string(kOpenWalk) + "NNNNN{F9}" + std::string(8, 'N'));
  mc.set_key(key::F9, {});
  EXPECT_EQ(flags(), "NNNNNNNNNNNN1");
}

TEST_F(MonthLocks, FlagStates) {
  using month_locks::PeriodState;
  using month_locks::state_of;
  EXPECT_EQ(state_of(3, "N"), PeriodState::Closed);
  EXPECT_EQ(state_of(3, "S"), PeriodState::Open);
  EXPECT_EQ(state_of(3, " "), PeriodState::Open);
  EXPECT_EQ(state_of(3, "1"), PeriodState::Open);  // the mark means nothing on a month
  EXPECT_EQ(state_of(13, "1"), PeriodState::YearClosed);
  EXPECT_EQ(state_of(13, "N"), PeriodState::Closed);
  EXPECT_EQ(state_of(13, "S"), PeriodState::Open);
}

TEST_F(MonthLocks, NoOnContinuarLeavesAtOnce) {
  run("N");
  EXPECT_FALSE(on_screen("Autorizar"));
}

TEST_F(MonthLocks, ALockedFlagsFileShowsTheLockMessage) {
  auto holder = table::Table::open(tree.path(tree.company_folder() + "HE0126.DBF"));
  ASSERT_TRUE(holder);
  run("S{Enter}");
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
}

}  // namespace
}  // namespace vek
