// The screen and prompt helpers on the in-memory screen: what they draw,
// where, in which colour, and the answers they leave.
#include "shell/helpers.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "shell/small_screens.h"

namespace vek::test {
namespace {

using HelpersTest = ScreenTest;

// PANTALLA wipes row 3 and below across the full width in COLOA, then leaves COLOB as the current
// colour. The wipe colour and the colour left behind are separate promises, so both are checked.
TEST_F(HelpersTest, PantallaClearsBelowTheTitleRowsAndLeavesColoB) {
  fill_screen();
  PANTALLA();
  // fill_screen gives row r the letter 'a' + r, so a surviving letter shows which row it came
  // from: row 5 is "f", row 7 is "h".
  for (int r = 0; r < 3; ++r) EXPECT_EQ(at(r, 0, 1), std::string(1, 'a' + r)) << screen();
  for (int r = 3; r < kRows; ++r) EXPECT_EQ(at(r, 0, kCols), std::string(kCols, ' ')) << screen();
  EXPECT_TRUE(coloured(3, 0, st().COLOA));
  EXPECT_TRUE(coloured(24, 79, st().COLOA));
  EXPECT_EQ(canon(mc.colour()), canon(st().COLOB));
}

TEST_F(HelpersTest, AseoClearsTheRectangleInTheCurrentColourAseo1InColoA) {
  fill_screen();
  State& s = st();
  // FIL1/COL1 and FIL2/COL2 are opposite corners, both inclusive: here rows 5-6, columns 10-12,
  // six cells in all.
  s.FIL1 = 5, s.COL1 = 10, s.FIL2 = 6, s.COL2 = 12;
  mc.set_colour("GR+/B");
  ASEO();
  // Reads columns 9-13, one cell beyond the rectangle on either side, so a clear that is too wide
  // loses an "f".
  EXPECT_EQ(at(5, 9, 5), "f   f");
  EXPECT_EQ(at(6, 10, 3), "   ");
  EXPECT_EQ(at(7, 10, 3), "hhh");
  EXPECT_TRUE(coloured(6, 12, "GR+/B"));
  // Only the rows change. Columns 10-12 still hold from above, and equal rows make a rectangle one
  // row high.
  s.FIL1 = 10, s.FIL2 = 10;
  ASEO1();
  EXPECT_EQ(at(10, 10, 3), "   ");
  EXPECT_TRUE(coloured(10, 10, s.COLOA));
  // The colour current after ASEO1 is CASEO, although the cells were cleared in COLOA.
  EXPECT_EQ(canon(mc.colour()), canon(s.CASEO));
}

struct BoxCase {
  const char* name;
  void (*routine)();
  // Pointers to members, so the loop reads each box's colours from the live State when it checks
  // them.
  std::string State::*frame;
  std::string State::*shadow;
};

// The shadow is not a separate strip: it recolours the frame's own right column and bottom row.
// The bottom left corner stays in the frame colour, so with columns 20-40 the bottom shadow runs
// from 21 to 40.
TEST_F(HelpersTest, BoxesHaveAFrameAndARightAndBottomShadow) {
  const BoxCase cases[] = {{"NCUADRO", NCUADRO, &State::COLOS, &State::COLAA},
                           {"NCUADRO1", NCUADRO1, &State::COLOD, &State::COLAB},
                           {"CUADRO", CUADRO, &State::COLOD, &State::COLAB}};
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill_screen();
    State& s = st();
    s.FIL1 = 4, s.COL1 = 20, s.FIL2 = 8, s.COL2 = 40;
    c.routine();
    EXPECT_EQ(at(4, 20, 21), L("┌───────────────────┐")) << screen();
    EXPECT_EQ(at(6, 20, 21), L("│                   │"));
    EXPECT_EQ(at(8, 20, 21), L("└───────────────────┘"));
    EXPECT_EQ(at(4, 19, 1), "e");  // nothing outside
    EXPECT_TRUE(coloured(4, 20, s.*c.frame));
    EXPECT_TRUE(coloured(8, 20, s.*c.frame));
    EXPECT_TRUE(coloured(6, 25, s.*c.frame));
    EXPECT_TRUE(coloured(4, 40, s.*c.shadow));
    EXPECT_TRUE(coloured(6, 40, s.*c.shadow));
    EXPECT_TRUE(coloured(8, 40, s.*c.shadow));
    EXPECT_TRUE(coloured(8, 21, s.*c.shadow));
    EXPECT_TRUE(coloured(8, 39, s.*c.shadow));
    EXPECT_TRUE(coloured(6, 20, s.*c.frame));
    EXPECT_EQ(canon(mc.colour()), canon(s.CASEO));
  }
}

TEST_F(HelpersTest, MusiSoundsFourTonesAndWaitsForEnterInItsBox) {
  fill_screen();
  // No key is queued, so MUSI stops at its wait and the checks below see the box while it is still
  // up.
  run_until_waiting([] { MUSI(); });
  // An ASSERT, because the loop below indexes four tones and must not run on a shorter list.
  ASSERT_EQ(mc.tones().size(), 4u);
  const double hz[] = {90, 80, 70, 60};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mc.tones()[i].hz, hz[i]);
    EXPECT_DOUBLE_EQ(mc.tones()[i].ticks, 1.0 / 18);
  }
  const State& s = st();
  EXPECT_EQ(at(2, 66, 13), L("┌───────────┐")) << screen();
  EXPECT_EQ(at(3, 66, 13), L("│Pulse Enter│"));
  EXPECT_EQ(at(4, 66, 13), L("└───────────┘"));
  EXPECT_TRUE(coloured(3, 67, s.COLOS));
  EXPECT_TRUE(coloured(2, 78, s.COLAA));
  EXPECT_TRUE(coloured(3, 78, s.COLAA));
  EXPECT_TRUE(coloured(4, 70, s.COLAA));
  EXPECT_TRUE(coloured(4, 66, s.COLOS));
  EXPECT_EQ(mc.cursor_shape(), CursorShape::Off);
}

TEST_F(HelpersTest, MusiLeavesOnlyOnEnterAndPutsTheScreenBack) {
  fill_screen();
  std::string before = screen();
  // Only the last key may end the wait. Had "N" been accepted, Esc and Enter would still be
  // pending and the count below would be 2.
  mc.keys("xN{Esc}{Enter}");
  MUSI();
  EXPECT_EQ(mc.keys_pending(), 0u);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(mc.cursor_shape(), CursorShape::Normal);
}

// {keys, answer}: the first prompt ("No") is lit at the start; a first
// letter chooses; Esc with the screen saver bound shows it and asks again.
struct SinoCase {
  const char* keys;
  const char* opcion;
};

TEST_F(HelpersTest, SinoAnswers) {
  // A letter answers without Enter, while Down only moves the light. In "{Esc}x{Enter}" the prompt
  // starts afresh after PROTECTOR, so Enter takes the first answer, "N".
  const SinoCase cases[] = {{"{Enter}", "N"}, {"{Down}{Enter}", "S"}, {"S", "S"},
                            {"N", "N"},       {"{Esc}x{Enter}", "N"}, {"{Esc}{F2} S", "S"}};
  mc.set_key(key::Esc, PROTECTOR);
  for (const SinoCase& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_screen();
    mc.keys(c.keys);
    SINO();
    EXPECT_EQ(st().OPCION, c.opcion);
    EXPECT_EQ(mc.keys_pending(), 0u);
    // SINO blanks its box area on leaving and does not bring back what was there, unlike MUSI.
    // Column 29, just outside, keeps its letter.
    EXPECT_EQ(at(6, 30, 19), std::string(19, ' ')) << screen();
    EXPECT_EQ(at(4, 30, 19), std::string(19, ' '));
    EXPECT_EQ(at(4, 29, 1), "e");
    EXPECT_TRUE(coloured(6, 40, st().COLOA));
    EXPECT_EQ(canon(mc.colour()), canon(st().CASEO));
  }
}

TEST_F(HelpersTest, SinoDrawsItsBoxAndAsksAgainAfterTheScreenSaver) {
  mc.set_key(key::Esc, PROTECTOR);
  mc.keys("{Esc}x");
  run_until_waiting([] { SINO(); });
  const State& s = st();
  // A single blank means no answer yet: neither Esc nor the "x" after it counts as a choice.
  EXPECT_EQ(s.OPCION, " ");
  EXPECT_EQ(at(4, 30, 19), L("┌─────────────────┐")) << screen();
  EXPECT_EQ(at(6, 32, 16), "Continuar No Si ");
  EXPECT_EQ(at(8, 30, 19), L("└─────────────────┘"));
  EXPECT_TRUE(coloured(4, 30, s.COLOD));
  EXPECT_TRUE(coloured(4, 48, s.COLAB));
  EXPECT_TRUE(coloured(6, 32, s.COLOD));
  // The text starts at column 32 and "Continuar " takes ten cells, which puts "No" at 42 and "Si"
  // at 45.
  EXPECT_EQ(mc.attr_at(6, 42), mc.enhanced_attr());  // "No" lit first
  EXPECT_NE(mc.attr_at(6, 45), mc.enhanced_attr());
}

TEST_F(HelpersTest, BloqueoShowsTheLockMessageInABoxThatStays) {
  // The one Enter queued is enough for BLOQUEO to return, and its box is still on the screen
  // afterwards.
  mc.keys("{Enter}");
  BLOQUEO();
  const State& s = st();
  EXPECT_EQ(at(12, 21, 38), s.BLOQ) << screen();
  EXPECT_EQ(at(10, 10, 1), L("┌"));
  EXPECT_EQ(at(14, 70, 1), L("┘"));
  EXPECT_TRUE(coloured(12, 21, s.COLOS));
  EXPECT_TRUE(coloured(10, 10, s.COLOD));
  EXPECT_TRUE(coloured(10, 70, s.COLAB));
  EXPECT_EQ(mc.tones().size(), 4u);
}

TEST_F(HelpersTest, Proceso1ShowsProcesandoInItsBox) {
  PROCESO1();
  const State& s = st();
  EXPECT_EQ(at(12, 15, 14), L("│Procesando..│")) << screen();
  EXPECT_EQ(at(11, 16, 12), std::string(12, ' '));  // the clear runs over the top line
  EXPECT_EQ(at(14, 15, 14), L("└────────────┘"));
  EXPECT_TRUE(coloured(12, 16, s.COLOD));
  EXPECT_TRUE(coloured(14, 28, s.COLAB));
}

// {routine, keys, variable, answer, label row/col/text, first/second prompt
// columns}: every report prompt as the screens ask it.
struct PromptCase {
  const char* name;
  void (*routine)();
  const char* keys;
  std::string State::*answer;
  const char* expected;
};

TEST_F(HelpersTest, ReportPromptAnswers) {
  const PromptCase cases[] = {
      {"CONTINUAR first", CONTINUAR, "{Enter}", &State::IMP, "S"},
      {"CONTINUAR No", CONTINUAR, "N", &State::IMP, "N"},
      {"REPORDE first", REPORDE, "{Enter}", &State::ORDE, "N"},
      {"REPORDE Si", REPORDE, "{Down}{Enter}", &State::ORDE, "S"},
      {"REPCERO first", REPCERO, "{Enter}", &State::CERO, "N"},
      {"REPCERO Si", REPCERO, "s", &State::CERO, "S"},
      {"REPALFA first", REPALFA, "{Enter}", &State::ALFA, "S"},
      {"REPALFA No", REPALFA, "N", &State::ALFA, "N"},
  };
  mc.set_key(key::Esc, PROTECTOR);
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A value no prompt can give, so a routine that leaves its field alone fails the check.
    st().*c.answer = "?";
    // Each case first goes through the screen saver, so the answer comes from the prompt as asked
    // again. "CONTINUAR No" receives Esc, x, N.
    mc.keys(std::string("{Esc}x") + c.keys);
    c.routine();
    EXPECT_EQ(st().*c.answer, c.expected);
    EXPECT_EQ(mc.keys_pending(), 0u);
  }
}

struct LayoutCase {
  const char* name;
  void (*routine)();
  int row, col;
  const char* label;
  int first_col;
  const char* first;
  int second_col;
  const char* second;
};

TEST_F(HelpersTest, ReportPromptLayoutsLightTheirFirstAnswer) {
  // The answer lit here is the one a bare Enter gives in ReportPromptAnswers: "Si" for CONTINUAR
  // and REPALFA, "No" for the other two.
  const LayoutCase cases[] = {
      {"CONTINUAR", CONTINUAR, 19, 60, "Continuar", 70, "Si", 73, "No"},
      {"REPORDE", REPORDE, 17, 31, "Cuentas de Orden", 48, "No", 51, "Si"},
      {"REPCERO", REPCERO, 18, 31, "Saldos en Cero", 46, "No", 49, "Si"},
      {"REPALFA", REPALFA, 19, 31, "Orden Alfabético", 48, "Si", 51, "No"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    mc.clear_screen();
    run_until_waiting(c.routine);
    // L yields one byte per screen cell, so size() is the width in columns: 16 for "Orden
    // Alfabético", accent included.
    std::string label = L(c.label);
    EXPECT_EQ(at(c.row, c.col, static_cast<int>(label.size())), label) << screen();
    EXPECT_EQ(at(c.row, c.first_col, 2), c.first);
    EXPECT_EQ(at(c.row, c.second_col, 2), c.second);
    EXPECT_EQ(mc.attr_at(c.row, c.first_col), mc.enhanced_attr());
    EXPECT_NE(mc.attr_at(c.row, c.second_col), mc.enhanced_attr());
  }
}

TEST_F(HelpersTest, ReportAsksComparativoOnlyAfterTheExcelChoice) {
  State& s = st();
  // "X" is a marker: it must survive when NDEVICE is 1, since the second question is then not
  // asked.
  s.V_COMPARA = "X";
  s.NDEVICE = 1;
  mc.keys("S");
  REPORDE();
  EXPECT_EQ(s.ORDE, "S");
  EXPECT_EQ(s.V_COMPARA, "X");
  EXPECT_EQ(at(19, 31, 11), std::string(11, ' '));

  s.NDEVICE = 4;
  // The single "N" answers the first question. With nothing left to read, REPORDE stops at
  // Comparativo, where its layout can be checked.
  mc.keys("N");
  run_until_waiting([] { REPORDE(); });
  EXPECT_EQ(s.ORDE, "N");
  EXPECT_EQ(at(19, 31, 19), "Comparativo  No Si ") << screen();

  // "N" goes to the first question; Down and Enter then move from "No" to "Si" in the second,
  // giving "S".
  mc.keys("N{Down}{Enter}");
  REPORDE();
  EXPECT_EQ(s.V_COMPARA, "S");
}

TEST_F(HelpersTest, InterrumpirMarksItsI) {
  INTERRUMPIR();
  const State& s = st();
  // Four blanks come before the word, so its "I" falls on column 64, the one cell expected in
  // COLOW.
  EXPECT_EQ(at(19, 60, 15), "    Interrumpir");
  EXPECT_TRUE(coloured(19, 60, s.COLOD));
  EXPECT_TRUE(coloured(19, 64, s.COLOW));
  EXPECT_TRUE(coloured(19, 65, s.COLOD));
  EXPECT_EQ(canon(mc.colour()), canon(s.CASEO));
}

// SIBORRA leaves its box up and the covered area in PLUS; putting it back is the caller's part,
// played here by mc.restore.
TEST_F(HelpersTest, SiborraAsksAndKeepsTheAreaForTheCaller) {
  fill_screen();
  std::string before = screen();
  run_until_waiting([] { SIBORRA(); });
  const State& s = st();
  EXPECT_EQ(at(7, 31, 18), "! A T E N C I O N!") << screen();
  EXPECT_EQ(at(9, 25, 29), "Confirma Borrado de Registros");
  EXPECT_EQ(at(11, 31, 17), "Cancelar  Aceptar");
  EXPECT_TRUE(coloured(7, 31, s.COLOI));
  EXPECT_TRUE(coloured(9, 25, s.COLOD));
  EXPECT_TRUE(coloured(11, 41, s.COLOS));
  EXPECT_TRUE(coloured(7, 23, s.COLOS));
  EXPECT_TRUE(coloured(13, 55, s.COLAA));
  EXPECT_EQ(mc.attr_at(11, 31), mc.enhanced_attr());
  ASSERT_TRUE(st().PLUS);
  mc.restore(*st().PLUS);

  struct {
    const char* keys;
    // The position of the answer, counted from 1: Cancelar is 1, Aceptar 2. Up from the first
    // wraps round to the second.
    int borrasn;
  } cases[] = {{"{Enter}", 1}, {"A", 2}, {"{Up}{Enter}", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    mc.keys(c.keys);
    SIBORRA();
    EXPECT_EQ(st().BORRASN, c.borrasn);
    ASSERT_TRUE(st().PLUS);
    mc.restore(*st().PLUS);
    // Also readies the next case, which must start from the same untouched screen.
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(HelpersTest, MaloWarnsAcknowledgesAndClearsTheDialog) {
  fill_screen();
  // Starts as a real answer, so the blank found later proves that MALO reset it.
  st().OPCION = "S";
  run_until_waiting([] { MALO(); });
  const State& s = st();
  EXPECT_EQ(s.OPCION, " ");
  EXPECT_EQ(at(16, 53, 18), L("  ¡ A V I S O !   ")) << screen();
  EXPECT_EQ(at(17, 53, 18), L("Verifique error de"));
  EXPECT_EQ(at(18, 53, 18), L("digitación.       "));
  EXPECT_EQ(at(19, 53, 18), L("           VEK    "));
  EXPECT_TRUE(coloured(16, 53, s.COLOA));
  // The same label in the same place as MUSI's box: the warning waits for Enter there.
  EXPECT_EQ(at(3, 67, 11), "Pulse Enter");

  mc.clear_tones();
  mc.keys("{Enter}");
  MALO();
  // Columns 26-70 are blanked, 45 cells, in COLOD; the "h" at columns 25 and 71 marks the limits
  // on row 7.
  for (int r = 7; r <= 19; ++r) EXPECT_EQ(at(r, 26, 45), std::string(45, ' ')) << screen();
  EXPECT_EQ(at(7, 25, 1), "h");
  EXPECT_EQ(at(7, 71, 1), "h");
  EXPECT_TRUE(coloured(19, 70, s.COLOD));
  EXPECT_EQ(canon(mc.colour()), canon(s.CASEO));
}

}  // namespace
}  // namespace vek::test
