// Help: the menu item's text edited in place, and field help created by
// placing a window and typing it.
#include "install/menu_tree.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/ayuda.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

class Help : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    st().CASEO = "W/N";
  }
  // Whether a key runs a routine now: binding nothing hands back what was bound.
  bool bound(int k) {
    auto f = mc.set_key(k, {});
    const bool was = static_cast<bool>(f);
    // The routine goes back in its place, or asking about a key would unbind it.
    mc.set_key(k, f);
    return was;
  }
};

TEST_F(Help, MenuItemHelpIsEditedAndStoredInItsRow) {
  State& s = st();
  s.PRUEBA = "00102";
  s.NPRUEBA = "CATALOGOS";
  mc.keys("Nota nueva. {CtrlW}");
  AYUDA();
  reset_db();
  auto menu = open_sys("VEKMENU");
  ASSERT_TRUE(menu->seek_exact("00102"));
  // rfind from 0 can match only at the start, so this is a prefix test; the item's earlier text
  // may follow the typed words.
  EXPECT_EQ(menu->m("VEKAYUDA").rfind("Nota nueva. ", 0), 0u) << menu->m("VEKAYUDA");
  EXPECT_TRUE(bound(key::F11));
  EXPECT_TRUE(bound(key::Esc));  // now the routine that does nothing
}

TEST_F(Help, MenuItemHelpLeftWithEscKeepsTheText) {
  State& s = st();
  s.PRUEBA = "00102";
  std::string before;
  {
    auto menu = open_sys("VEKMENU");
    ASSERT_TRUE(menu->seek_exact("00102"));
    before = menu->m("VEKAYUDA");
  }
  // Row 12 is compared as well, because leaving with Esc has to restore the screen and not just
  // keep the text.
  const std::string screen = mc.row_text(12);
  mc.keys("XYZ{Esc}");
  AYUDA();
  reset_db();
  auto menu = open_sys("VEKMENU");
  ASSERT_TRUE(menu->seek_exact("00102"));
  EXPECT_EQ(menu->m("VEKAYUDA"), before);
  EXPECT_EQ(mc.row_text(12), screen);
}

TEST_F(Help, FieldHelpIsCreatedWhereTheOperatorPlacesItThenShown) {
  State& s = st();
  s.PRUEBA = "V96XX";
  s.VHELP = "CAMPO";
  // Create: yes; first corner stays at 12,39; the other moves from 14,44 to
  // 15,46; position right; the text; text right.
  mc.keys("{Enter}{Enter}{Down}{Right}{Right}{Enter}{Enter}AYUDA DEL CAMPO{CtrlW}{Enter}");
  AYUDA();
  reset_db();
  {
    auto help = open_sys("VEKAYUDA");
    // The key is PRUEBA, three zeros and VHELP: V96XX + 000 + CAMPO.
    ASSERT_TRUE(help->seek_exact("V96XX000CAMPO"));
    EXPECT_EQ(help->n("HMA").whole(), 12);
    EXPECT_EQ(help->n("HMI").whole(), 39);
    EXPECT_EQ(help->n("HMB").whole(), 15);
    EXPECT_EQ(help->n("HMD").whole(), 46);
    EXPECT_EQ(help->m("HMAYUDAS"), "AYUDA DEL CAMPO");
  }
  EXPECT_TRUE(bound(key::F1));
  EXPECT_TRUE(bound(key::F11));

  // Shown read-only in its frame until Esc.
  reset_db();
  mc.keys("");
  // The same call now finds the record and shows it instead of offering to create it. With no keys
  // scripted the wait throws, and the window stays up for the checks.
  EXPECT_THROW(AYUDA(), KeyScriptEnded);
  EXPECT_NE(mc.row_text(12).find("ESC para salir"), std::string::npos);
  // The frame takes row 12 and column 39, so the text starts at 13,40. Between columns 39 and 46
  // there are six cells, enough for AYUDA and a space.
  EXPECT_EQ(mc.text_at(13, 40, 6), "AYUDA ");
  EXPECT_EQ(mc.colour_at(13, 40), canon(st().COLOZ));
  reset_db();
  mc.clear_screen();
  // The window covers part of row 13, so finding the row unchanged shows that the screen under it
  // was put back.
  mc.say(13, 0, "DEBAJO");
  const std::string before = mc.row_text(13);
  mc.keys("{Esc}");
  AYUDA();
  EXPECT_EQ(mc.row_text(13), before);
}

TEST_F(Help, FieldHelpDeclinedOrCancelledStoresNothing) {
  State& s = st();
  s.PRUEBA = "V96XX";
  s.VHELP = "OTRO";
  // The scripts leave at the first question, during the typing and at the last confirmation. The
  // four Enters accept the creation, both corners where they stand and the position.
  const char* scripts[] = {
      "N",                                           // no help wanted
      "{Enter}{Enter}{Enter}{Enter}TEXTO{Esc}{wait:3}",  // Esc while typing
      "{Enter}{Enter}{Enter}{Enter}TEXTO{CtrlW}NS",  // text wrong, cancel
  };
  for (const char* keys : scripts) {
    SCOPED_TRACE(keys);
    reset_db();
    mc.keys(keys);
    AYUDA();
    // No key left over shows that the dialogue went as far as the script expected, which a missing
    // record alone would not prove.
    EXPECT_EQ(mc.keys_pending(), 0u);
    reset_db();
    auto help = open_sys("VEKAYUDA");
    EXPECT_FALSE(help->seek_exact("V96XX000OTRO"));
  }
}

TEST(HelpPieces, ConfirmaCentresItsBoxAndAnswers) {
  MemoryConsole mc;
  ConScope scope(mc);
  reset_state();
  // The answer is 1 for Si and 2 for No. Si is marked at first, so Right moves to No; S answers
  // without an Enter.
  mc.keys("{Right}{Enter}");
  EXPECT_EQ(CONFIRMA("EL TEXTO ES CORRECTO?"), 2);
  mc.keys("S");
  EXPECT_EQ(CONFIRMA("EL TEXTO ES CORRECTO?"), 1);
  // The box stays while the answer is awaited: width 23, left 28.
  mc.keys("");
  EXPECT_THROW(CONFIRMA("EL TEXTO ES CORRECTO?"), KeyScriptEnded);
  EXPECT_EQ(mc.text_at(20, 30, 21), "EL TEXTO ES CORRECTO?");
  EXPECT_EQ(mc.text_at(19, 28, 1), "\xE2\x95\x94");
  EXPECT_EQ(mc.text_at(21, 35, 2), "Si");  // 28 + (23 - 9) / 2
  EXPECT_EQ(mc.text_at(21, 41, 2), "No");
}

// Rows stay within 1 to 23 and columns within 1 to 78; at a limit the corner does not move. Enter
// and Esc both return false, so a caller that must tell them apart has to look at the key.
TEST(HelpPieces, MontapantKeepsTheCornerOnTheScreen) {
  struct Case {
    int key, row, col;
    bool goes_on;
    int row_after, col_after;
  };
  const Case cases[] = {
      {key::Up, 1, 5, true, 1, 5},      {key::Up, 2, 5, true, 1, 5},
      {key::Down, 23, 5, true, 23, 5},  {key::Down, 22, 5, true, 23, 5},
      {key::Left, 5, 1, true, 5, 1},    {key::Right, 5, 78, true, 5, 78},
      {key::Right, 5, 77, true, 5, 78}, {key::Enter, 5, 5, false, 5, 5},
      {key::Esc, 5, 5, false, 5, 5},    {'x', 5, 5, true, 5, 5},
  };
  for (const Case& c : cases) {
    int row = c.row, col = c.col;
    EXPECT_EQ(MONTAPANT(c.key, row, col), c.goes_on) << c.key;
    EXPECT_EQ(row, c.row_after) << c.key;
    EXPECT_EQ(col, c.col_after) << c.key;
  }
}

TEST(HelpPieces, FrameStylesAndShades) {
  MemoryConsole mc;
  ConScope scope(mc);
  CUADRO1(2, 2, 5, 10, 1);
  EXPECT_EQ(mc.text_at(2, 2, 1), "\xE2\x95\x94");  // double line
  CUADRO1(2, 2, 5, 10, 2);
  EXPECT_EQ(mc.text_at(2, 2, 1), "\xE2\x94\x8C");  // single line
  // The fifth argument is the style: 1 and 2 draw lines, while 178 and '*' are characters to draw
  // with, 178 being a shade in the DOS code pages. The last argument fills the inside.
  CUADRO1(2, 2, 5, 10, 178, "", true);           // a shade fills the inside
  EXPECT_EQ(mc.text_at(3, 5, 1), "\xE2\x96\x93");
  CUADRO1(2, 2, 5, 10, 2, "", true);  // a line style clears it
  EXPECT_EQ(mc.text_at(3, 5, 1), " ");
  CUADRO1(2, 2, 5, 10, '*', "R/W");
  EXPECT_EQ(mc.text_at(2, 2, 9), "*********");
  EXPECT_EQ(mc.colour_at(2, 2), "R/W");
  MOLDURA(10, 10, 14, 40, true, "TITULO");
  EXPECT_EQ(mc.text_at(10, 22, 6), "TITULO");  // 10 + (30 - 6) / 2
  EXPECT_EQ(mc.text_at(12, 10, 1), "\xE2\x96\x93");
}

}  // namespace
}  // namespace vek
