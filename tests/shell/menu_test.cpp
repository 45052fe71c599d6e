// The menu loop on a small tree of its own: drawing, moves, rights,
// sub-windows, action items.
#include <filesystem>
#include <stdexcept>

#include "install/menu_tree.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/menu.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

using install::MenuRow;

// 001 at row 3, column 1: an action, a sub-window 002, a right only for
// levels 1 and 2, a routine that fails, an unbuilt routine. 002 at row 5,
// column 20 opens 003 at row 8, column 30, whose item goes back to 002.
const std::vector<MenuRow> kTree = {
    {"SALIDA", "000", "01", " ", "", "", "", "", "NNNNN", ""},
    {"MENU PRUEBA", "001", "01", "H", "030105", "000", "", "", "AAAAA", ""},
    {"UNO", "001", "02", "H", "TSTUNO", "001", "03", "06", "AAAAA", "Ayuda de uno"},
    {"DOS", "001", "03", "H", "", "002", "04", "02", "AAAAA", ""},
    {"TRES", "001", "04", "H", "TSTTRES", "001", "05", "03", "AANNN", ""},
    {"FALLA", "001", "05", "H", "TSTFALLA", "001", "06", "04", "AAAAA", ""},
    {"NO HECHO", "001", "06", "H", "TSTNADA", "001", "02", "05", "AAAAA", ""},
    {"SEGUNDA", "002", "01", "H", "052002", "001", "", "", "AAAAA", ""},
    {"ABRE TERCERA", "002", "02", "H", "", "003", "03", "03", "AAAAA", ""},
    {"UNO OTRA VEZ", "002", "03", "H", "TSTUNO", "002", "02", "02", "AAAAA", ""},
    {"TERCERA", "003", "01", "H", "083001", "002", "", "", "AAAAA", ""},
    {"VUELVE A SEGUNDA", "003", "02", "H", "", "002", "02", "02", "AAAAA", ""},
};

int g_runs = 0;
std::string g_running;

class Menu : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_TRUE(install::menu_problems(kTree).empty());
    {
      auto menu = open_sys("VEKMENU");
      menu->zap();
      install::write_menu(kTree, *menu);
    }
    State& s = st();
    s.USUACOD = "HM ";
    s.USUAAUT = "1";
    g_runs = 0;
    g_running.clear();
    register_routine("TSTUNO", [] {
      ++g_runs;
      g_running = st().PRUEBA;
      con().say(5, 0, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
      con().say(0, 0, "TITULO DE LA RUTINA");
      con().say(1, 9, "OTRA EMPRESA");
    });
    register_routine("TSTTRES", [] { ++g_runs; });
    register_routine("TSTFALLA", [] { throw std::runtime_error("disco lleno"); });
  }

  // Runs the loop on `keys` from window `start` until the keys run out.
  void run(const std::string& keys, const std::string& start = "001") {
    st().MENU = start;
    mc.keys(keys);
    EXPECT_THROW(menu_loop(), KeyScriptEnded);
  }

  // The highlighted item: the row whose caption stands in COLOV.
  int highlighted_row(int col) const {
    for (int r = 0; r < kRows; ++r)
      if (mc.colour_at(r, col) == canon(st().COLOV)) return r;
    return -1;
  }
};

TEST_F(Menu, DrawsTheWindowWithRightsMarkersAndTheFirstItemLit) {
  st().USUAAUT = "3";
  run("");
  // Header: a band of 32 full blocks with the caption from column 2.
  EXPECT_EQ(mc.text_at(3, 1, 32), "\xE2\x96\x88MENU PRUEBA" + [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "\xE2\x96\x88";
    return s;
  }());
  EXPECT_EQ(mc.colour_at(3, 1), canon(st().COLOD));
  // Items: marker, caption in 30, marker; level 3 may not choose TRES.
  EXPECT_EQ(mc.char_at(4, 1), 0xFE);
  EXPECT_EQ(mc.char_at(4, 32), 0xFE);
  EXPECT_EQ(mc.text_at(4, 2, 30), "UNO                           ");
  EXPECT_EQ(mc.char_at(6, 1), 0xF0);
  EXPECT_EQ(mc.char_at(6, 32), 0xF0);
  EXPECT_EQ(mc.colour_at(5, 2), "W/B");
  EXPECT_EQ(highlighted_row(2), 4);
  EXPECT_EQ(st().PRUEBA, "00102");
  EXPECT_EQ(rtrim(st().NPRUEBA), "UNO");
  EXPECT_EQ(st().FI1, 3);
  EXPECT_EQ(st().CO1, 1);
  EXPECT_EQ(st().LI1, 5);
}

TEST_F(Menu, UpAndDownFollowTheRing) {
  struct Case {
    const char* keys;
    int row;
    const char* prueba;
  };
  const Case cases[] = {
      {"{Down}", 5, "00103"},
      {"{Down}{Down}{Down}{Down}", 8, "00106"},
      {"{Down}{Down}{Down}{Down}{Down}", 4, "00102"},  // round to the first
      {"{Up}", 8, "00106"},                           // round to the last
      {"{Up}{Up}{Down}", 8, "00106"},
      {"{PgDn}{Home}x", 4, "00102"},  // other keys do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    reset_db();
    run(c.keys);
    EXPECT_EQ(highlighted_row(2), c.row);
    EXPECT_EQ(st().PRUEBA, c.prueba);
  }
}

TEST_F(Menu, ActionItemRunsItsRoutineAndTheScreenComesBack) {
  run("{Enter}");
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(g_running, "TSTUNO");
  // Rows 0 and 2-24 as before; row 1 as the routine left it.
  EXPECT_EQ(mc.text_at(5, 2, 3), "DOS");
  EXPECT_EQ(mc.text_at(0, 27, 25), " SISTEMA CONTABLE VEKTORA");
  EXPECT_EQ(mc.text_at(1, 9, 12), "OTRA EMPRESA");
  EXPECT_EQ(highlighted_row(2), 4);  // the same window again
  run("{Right}");
  EXPECT_EQ(g_runs, 2);
}

TEST_F(Menu, RefusedRightShowsTheMessageAndRunsNothing) {
  st().USUAAUT = "3";
  run("{Down}{Down}{Enter}");  // stops in the acknowledge
  EXPECT_NE(mc.row_text(11).find("NO TIENE AUTORIZACION A LA RUTINA"), std::string::npos);
  EXPECT_EQ(mc.colour_at(11, 40), "R/W");
  EXPECT_EQ(g_runs, 0);
  reset_db();
  mc.clear_screen();
  run("{Down}{Down}{Enter}{Enter}");
  EXPECT_EQ(mc.row_text(11).find("NO TIENE"), std::string::npos);
  EXPECT_EQ(g_runs, 0);
  st().USUAAUT = "2";
  reset_db();
  run("{Down}{Down}{Enter}");
  EXPECT_EQ(g_runs, 1);
}

// The refusal marker is byte 0xF0, the soft hyphen of code page 850, which
// terminals draw as nothing: a refused item looked like an allowed one that
// had lost its markers. The screen keeps the byte and shows a hyphen, as
// the terminal backend draws every cell through screen_glyph.
TEST_F(Menu, TheRefusalMarkerIsAVisibleHyphen) {
  st().USUAAUT = "3";
  run("");
  EXPECT_EQ(mc.char_at(6, 1), 0xF0);
  EXPECT_EQ(screen_glyph(0xF0), U'-');
  EXPECT_EQ(mc.text_at(6, 1, 1) + mc.text_at(6, 32, 1), "--") << mc.dump();
  EXPECT_EQ(mc.text_at(4, 1, 1) + mc.text_at(4, 32, 1), "■■") << mc.dump();
}

TEST_F(Menu, LevelsOutsideOneToFiveHaveNoRights) {
  for (const char* level : {"6", " ", "", "0"}) {
    SCOPED_TRACE(std::string("[") + level + "]");
    st().USUAAUT = level;
    reset_db();
    run("{Enter}");
    for (int r = 4; r <= 8; ++r) EXPECT_EQ(mc.char_at(r, 1), 0xF0) << r;
    EXPECT_NE(mc.row_text(11).find("NO TIENE AUTORIZACION"), std::string::npos);
    EXPECT_EQ(g_runs, 0);
  }
}

TEST_F(Menu, SubWindowsCascadeAndGoingBackShadesTheWindowLeft) {
  // 001 -> 002: 001 stays on the screen under 002.
  run("{Down}{Enter}");
  EXPECT_EQ(st().MENU, "002");
  EXPECT_EQ(mc.text_at(3, 2, 11), "MENU PRUEBA");
  EXPECT_EQ(mc.text_at(5, 21, 7), "SEGUNDA");
  // 002 -> 003 leaves 002 visible; 003 -> 002 shades the area of 003
  // (rows 7-10, columns 30-62) with the medium shade.
  reset_db();
  run("{Enter}", "002");
  EXPECT_EQ(st().MENU, "003");
  EXPECT_EQ(mc.text_at(5, 21, 7), "SEGUNDA");
  EXPECT_EQ(mc.text_at(9, 31, 16), "VUELVE A SEGUNDA");
  reset_db();
  run("{Enter}", "003");
  EXPECT_EQ(st().MENU, "002");
  // 002, drawn again, covers rows 5-7; below it the shade remains.
  EXPECT_EQ(mc.text_at(8, 55, 1), "\xE2\x96\x92");
  EXPECT_EQ(mc.text_at(10, 62, 1), "\xE2\x96\x92");
  EXPECT_EQ(mc.text_at(9, 31, 1), "\xE2\x96\x92");
  EXPECT_EQ(mc.text_at(9, 63, 1), " ");
  EXPECT_EQ(mc.text_at(7, 21, 12), "UNO OTRA VEZ");
}

TEST_F(Menu, LeftGoesToTheParentAndEscToTheRoot) {
  run("{Down}{Enter}", "001");
  reset_db();
  run("{Left}", "002");
  EXPECT_EQ(st().MENU, "001");
  EXPECT_EQ(mc.text_at(5, 21, 7), "       ");  // 002 cleared
  EXPECT_EQ(mc.colour_at(5, 40), "N/W");
  reset_db();
  run("{Esc}", "003");
  EXPECT_EQ(st().MENU, "001");
  EXPECT_EQ(mc.text_at(9, 31, 16), "                ");
}

TEST_F(Menu, ParentWithoutTheMarkEndsTheProgram) {
  st().MENU = "001";
  mc.keys("{Left}");
  try {
    menu_loop();
    FAIL() << "the loop went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(st().MENU, "000");
}

TEST_F(Menu, UnknownWindowShowsError2012AndGoesToTheRoot) {
  st().MENU = "099";
  mc.keys("");
  EXPECT_THROW(menu_loop(), KeyScriptEnded);
  EXPECT_EQ(mc.text_at(21, 1, 11), "Error, 2012");
  reset_db();
  run("{Enter}", "099");
  EXPECT_EQ(st().MENU, "001");
  EXPECT_EQ(mc.text_at(21, 1, 11), "           ");
  EXPECT_EQ(highlighted_row(2), 4);
}

TEST_F(Menu, RoutineFailureIsShownAndTheMenuGoesOn) {
  run("{Down}{Down}{Down}{Enter}");
  EXPECT_TRUE(on_screen("disco lleno"));
  EXPECT_TRUE(on_screen("TSTFALLA"));
  reset_db();
  mc.clear_screen();
  run("{Down}{Down}{Down}{Enter}{Enter}");
  EXPECT_FALSE(on_screen("disco lleno"));
  EXPECT_EQ(highlighted_row(2), 4);  // the window drawn again, from its first item
}

TEST_F(Menu, ARoutinesFailureIsShownWholeWithItsCauseInSpanish) {
  // The cause was cut at 74 characters, in English: the operator never
  // read why a table would not open. It is shown whole, wrapped, without
  // the folders, in the program's language.
  const std::string dir = tree.root() + "/";
  register_routine("TSTFALLA", [dir] {
    table::Table::create(dir + "HO012603.DBF", {{"HOC4", 'C', 35}});
    {
      auto t = table::Table::open(dir + "HO012603.DBF");
      for (int i = 0; i < 12; ++i) EXPECT_TRUE(t->append_blank());
    }
    std::filesystem::resize_file(dir + "HO012603.DBF", 32 + 32 + 1 + 36 * 3);
    auto cut_short = table::Table::open(dir + "HO012603.DBF");  // throws: the routine's failure
  });
  run("{Down}{Down}{Down}{Enter}");
  std::string shown;
  for (int r = 12; r <= 14; ++r) shown += trim(mc.text_at(r, 3, 74)) + " ";
  EXPECT_NE(shown.find("HO012603.DBF: tabla dañada: la cabecera cuenta 12 registros pero el archivo tiene 3"),
            std::string::npos)
      << shown;
}

TEST_F(Menu, UnbuiltRoutineShowsTheNotAvailableScreen) {
  run("{Up}{Enter}");
  EXPECT_NE(mc.row_text(0).find("MODULO NO DISPONIBLE"), std::string::npos);
  EXPECT_EQ(st().PRUEBA, "TSTNADA");
}

TEST_F(Menu, EveryPassStartsFromClosedTables) {
  register_routine("TSTUNO", [] {
    ++g_runs;
    EXPECT_TRUE(db().find("HMMENU"));  // the loop's own table is open
    db().close_all();
  });
  run("{Enter}{Down}");
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(highlighted_row(2), 5);  // the menu table was opened again
  EXPECT_TRUE(db().find("HMMENU"));
}

}  // namespace
}  // namespace vek
