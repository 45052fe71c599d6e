// Light-bar menus and the message box.
#include "tests/platform/console/fixture.h"

namespace vek {
namespace {

using Menu = testing::ConsoleTest;

// The first letters N, S and C differ, so a letter picks exactly one prompt.
const std::vector<Prompt> kPrompts = {{6, 42, "No"}, {6, 45, "Si"}, {7, 42, "Cancelar"}};

struct MenuCase {
  const char* name;
  const char* keys;
  // Counts from 1, as the result does, because 0 is the answer for Esc.
  int start;
  int expected;
};

TEST_F(Menu, ChoosesByTheRules) {
  const MenuCase cases[] = {
      {"enter takes the first", "{Enter}", 1, 1},
      {"down moves", "{Down}{Enter}", 1, 2},
      {"right moves too", "{Right}{Enter}", 1, 2},
      {"up from the first wraps to the last", "{Up}{Enter}", 1, 3},
      {"down from the last wraps to the first", "{Down}{Down}{Down}{Enter}", 1, 1},
      {"first letter chooses at once", "S", 1, 2},
      {"first letter in either case", "c", 1, 3},
      {"a letter no prompt begins with does nothing", "z{Enter}", 1, 1},
      {"esc gives 0", "{Esc}", 2, 0},
      {"start elsewhere", "{Enter}", 3, 3},
      {"end and home", "{End}{Home}{Down}{Enter}", 1, 2},
  };
  // One console serves every case, so each must use up its keys or the next menu would read them.
  for (const auto& c : cases) {
    mc.keys(c.keys);
    EXPECT_EQ(mc.menu(kPrompts, c.start), c.expected) << c.name;
    EXPECT_EQ(mc.keys_pending(), 0u) << c.name;
  }
}

TEST_F(Menu, DrawsPromptsAndTheBarInTheirColours) {
  mc.set_colour("W/B,N/W");
  std::vector<std::string> seen;
  // Records the colours while the menu waits with the bar on the second prompt.
  mc.set_key(key::F2, [&] { seen = {mc.colour_at(6, 42), mc.colour_at(6, 45), mc.colour_at(7, 42)}; });
  mc.keys("{Down}{F2}{Enter}");
  EXPECT_EQ(mc.menu(kPrompts), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"W/B", "N/W", "W/B"}));
  EXPECT_EQ(mc.text_at(6, 42, 5), "No Si");
  EXPECT_EQ(mc.colour_at(6, 45), "N/W");  // the chosen prompt keeps the bar
}

TEST_F(Menu, EscBoundToARoutineRunsItAndTheMenuGoesOn) {
  int saver = 0;
  mc.set_key(key::Esc, [&] { ++saver; });
  mc.keys("{Down}{Esc}{Enter}");
  EXPECT_EQ(mc.menu(kPrompts), 2);
  EXPECT_EQ(saver, 1);
}

TEST_F(Menu, FractionalColumnsAreCut) {
  mc.keys("{Enter}");
  // (80 - 5) / 2.0 is 37.5, and the text starts at column 37.
  mc.menu({{2, (80 - 5) / 2.0, "Hola!"}});
  EXPECT_EQ(mc.text_at(2, 37, 5), "Hola!");
}

TEST_F(Menu, EmptyMenuGivesZero) { EXPECT_EQ(mc.menu({}), 0); }

TEST_F(Menu, MessageBoxShowsTextAndButtonsAndRestoresTheScreen) {
  // Fills a row with dots so the test can tell that the screen under the box comes back.
  mc.say(12, 0, std::string(80, '.'));
  std::string shown;
  // The box is gone once alert() returns, so its picture is taken from a hot key while it is open.
  mc.set_key(key::F2, [&] { shown = mc.dump(); });
  mc.keys("{F2}{Right}{Enter}");
  EXPECT_EQ(mc.alert({L("Fichero Bloqueado."), L("Inténtelo más tarde")}, {"Aceptar", "Cancelar"}), 2);
  EXPECT_NE(shown.find("Inténtelo más tarde"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Aceptar   Cancelar"), std::string::npos) << shown;
  EXPECT_EQ(row(12), std::string(80, '.'));

  // Answers count from 1 as in a menu, with 0 for Esc. A first letter chooses at once, and Left
  // from the first button wraps round to the last.
  const std::pair<const char*, int> cases[] = {{"{Esc}", 0}, {"{Enter}", 1}, {"c", 2}, {"{Left}{Enter}", 2}};
  for (auto [keys, expected] : cases) {
    mc.keys(keys);
    EXPECT_EQ(mc.alert({"Texto"}, {"Aceptar", "Cancelar"}), expected) << keys;
  }
}

TEST_F(Menu, MessageBoxKeepsVeryLongTextOnTheScreen) {
  mc.keys("{Enter}");
  // 40 lines of 200 characters exceed the 25 by 80 screen both ways. The box must still open and
  // take its answer.
  std::vector<std::string> lines(40, std::string(200, 'x'));
  EXPECT_EQ(mc.alert(lines, {"Ok"}), 1);
}

}  // namespace
}  // namespace vek
