// Start-up: the defaults, the splash, the frame, and a whole run from the
// splash to the end of the menu.
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/state.h"
#include "shell/vektora.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

using StartUp = testing::StartedProgram;

// Checks the program's start from its parts up to a whole run: the frame's cells and colours, the
// defaults worked out from today's date, the splash and the calendar names. The early tests call
// one step on a program the fixture has already started. The whole runs call reset_state first,
// queue the sign-in keys and let VEKTORA go until it throws, either ProgramExit at the end of the
// menu or KeyScriptEnded when the keys run out.
TEST_F(StartUp, FrameRowsTextsAndColours) {
  const State& s = st();
  EXPECT_EQ(s.TITULO, " SISTEMA CONTABLE VEKTORA");
  // Title centred: (80 - 25) / 2 = 27, in COLOS over the whole row.
  EXPECT_EQ(mc.text_at(0, 27, 25), " SISTEMA CONTABLE VEKTORA");
  EXPECT_EQ(mc.colour_at(0, 0), "W+/R");
  EXPECT_EQ(mc.colour_at(0, 79), "W+/R");
  EXPECT_EQ(mc.text_at(1, 0, 9), "EMPRESA: ");
  EXPECT_EQ(mc.colour_at(1, 0), "W+/B");
  EXPECT_EQ(mc.colour_at(1, 20), "N/W");
  EXPECT_EQ(mc.colour_at(12, 40), "N/W");

  struct Text {
    int col;
    const char* text;
    const char* colour;
  };
  const Text bar[] = {
      {0, "F12", "W+/B"},         {3, "=Calculadora", "W/B"},  {15, "F10", "W+/B"},
      {18, "=Cambio Periodo", "W/B"}, {33, "Usuario=", "W+/B"}, {44, "Estaci\xC3\xB3n=", "W+/B"},
  };
  for (const Text& t : bar) {
    const int cells = static_cast<int>(from_utf8(t.text).size());
    EXPECT_EQ(mc.text_at(24, t.col, cells), t.text) << t.col;
    EXPECT_EQ(mc.colour_at(24, t.col), t.colour) << t.col;
  }
  EXPECT_EQ(mc.text_at(24, 53, static_cast<int>(s.ESTA.size())), to_utf8(s.ESTA));
  EXPECT_EQ(mc.colour_at(24, 53), "W/B");
  EXPECT_EQ(mc.colour_at(24, 79), "W+/B");
}

TEST_F(StartUp, DefaultsComeFromTodayAndTheSystemTablesFromDirsys) {
  struct Case {
    Date today;
    const char* ano;
    int aano;
    const char* fechaa;
  };
  // The year 2000 is the edge case: ANO keeps both digits as "00" while AANO is the number 0.
  for (Case c : {Case{Date::ymd(2026, 3, 15), "26", 26, "2026"}, Case{Date::ymd(2000, 1, 5), "00", 0, "2000"},
                 Case{Date::ymd(1999, 12, 31), "99", 99, "1999"}}) {
    // The defaults read the console's date, so it must be set before start_up_defaults runs.
    mc.set_today(c.today);
    start_up_defaults();
    EXPECT_EQ(st().ANO, c.ano);
    EXPECT_EQ(st().AANO, c.aano);
    EXPECT_EQ(st().FECHAA, c.fechaa);
    EXPECT_EQ(st().VEKF, c.today);
  }
  const State& s = st();
  EXPECT_EQ(s.HMUSUA, "\\VEKTORA\\SYS\\VEKUSUA");
  EXPECT_EQ(s.HMUSUA2, "\\VEKTORA\\SYS\\VEKUSUA.VEK");
  EXPECT_EQ(s.HMMENU2, "\\VEKTORA\\SYS\\VEKMENU.VEK");
  EXPECT_EQ(s.HMEMPR, "\\VEKTORA\\SYS\\VEKEMPR");
  EXPECT_EQ(s.HMPUCA, "\\VEKTORA\\SYS\\HMPUC01");
  EXPECT_EQ(s.HMPUCA4, "\\VEKTORA\\SYS\\HMPUC04.VEK");
  EXPECT_EQ(s.HMAYUDA2, "\\VEKTORA\\SYS\\VEKAYUDA.VEK");
  EXPECT_EQ(s.CASEO, mc.colour());
}

TEST_F(StartUp, SplashPlaysItsTuneAndLeavesTheFrameToReplaceIt) {
  // Drops tones recorded earlier, so the list below holds only what LOGO plays.
  mc.clear_tones();
  LOGO();
  std::vector<double> tune;
  for (const auto& t : mc.tones()) tune.push_back(t.hz);
  EXPECT_EQ(tune, (std::vector<double>{60, 70, 80, 90, 100, 90, 80, 70, 60}));
  EXPECT_NE(mc.row_text(20).find("Sistema Contable 2.0"), std::string::npos);
  EXPECT_EQ(mc.cursor_shape(), CursorShape::Off);
  draw_frame();
  EXPECT_EQ(mc.row_text(20).find("Sistema"), std::string::npos);
}

// The whole program: splash, frame, sign-in, audit record, menu; Left on
// the root window goes to its parent, which is no menu window: the end.
TEST_F(StartUp, WholeRunFromSplashToTheEndOfTheMenu) {
  reset_state();
  mc.keys(sign_in_keys() + "{Left}");
  // VEKTORA ends by throwing, so a plain return is itself a failure.
  try {
    VEKTORA();
    FAIL() << "VEKTORA returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(st().USUACOD, "HM ");
  EXPECT_EQ(st().MENU, "000");
  EXPECT_EQ(mc.text_at(24, 41, 3), "HM ");
  reset_db();
  auto log = table::Table::open(tree.path("\\VEKTORA\\ARC\\VEKBUSUA.DBF"));
  ASSERT_TRUE(log);
  // The log is read at its last record, where this run's entry stands.
  log->go_bottom();
  EXPECT_EQ(log->c("VEKENSA"), "E");
  EXPECT_EQ(log->c("VEKEMPR"), "01");
  EXPECT_EQ(log->c("VEKCODI"), "HM ");
  EXPECT_EQ(rtrim(log->c("VEKMODU")), "Entrada al Sistema Contable");
}

TEST_F(StartUp, F10AtTheMenuChangesThePeriodOnRowOne) {
  reset_state();
  // "A" picks Abril, so the month turns from 03 to 04 and the movement file's name ends in 2604,
  // year then month.
  mc.keys(sign_in_keys() + "{F10}A{Enter}");
  EXPECT_THROW(VEKTORA(), KeyScriptEnded);  // back at the menu, waiting
  EXPECT_EQ(st().MES, "04");
  EXPECT_EQ(mc.text_at(1, 65, 15), "Abril      2026");
  EXPECT_EQ(st().HMOV, "\\VEKTORA\\VEK01\\HO012604");
}

TEST(Calendar, SpanishMonthAndDayNames) {
  EXPECT_EQ(month_name(1), "Enero");
  EXPECT_EQ(month_name(9), "Septiembre");
  EXPECT_EQ(month_name(13), "");
  EXPECT_EQ(day_name(Date::ymd(2026, 3, 1)), "Domingo");
  EXPECT_EQ(to_utf8(day_name(Date::ymd(2026, 3, 4))), "Mi\xC3\xA9rcoles");
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
  // "bad" would become part of \xA1.
  EXPECT_EQ(to_utf8(day_name(7)), "S\xC3\xA1" "bado");
  EXPECT_EQ(day_name(Date()), "");
}

}  // namespace
}  // namespace vek
