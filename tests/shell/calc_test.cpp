// The pop-up calculator: its arithmetic, its window and its keys.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "shell/small_screens.h"

namespace vek::test {
namespace {

using CalcTest = ScreenTest;

// {keys typed before F10, total, operator shown, entry left}
struct OpCase {
  const char* keys;
  const char* total;
  const char* sign;
  const char* entry;
};

TEST_F(CalcTest, Operations) {
  const OpCase cases[] = {
      {"5+", "5.0000", "+", ""},  // first use: the total " " counts as 0
      {"C5+3*", "15.0000", "*", ""},  // the key becomes the operator first
      {"C10+4-", "6.0000", "-", ""},
      {"C10+0/", "0.0000", "/", ""},  // division by zero gives 0
      {"C10+5%", "0.5000", "%", ""},
      {"C10+3=", "13.0000", "+", ""},
      {"C10+3^5=", "13.0000", "+", ""},  // after ^ an operation keeps the total
      {"C10+3^", "13.0000", "^", ""},
      {"C2+3/", "0.6667", "/", ""},
      {"C1+3/3*", "0.9999", "*", ""},  // the total carries 4 decimals
      {"C1.5+1.25*", "1.8750", "*", ""},
      {"C0.00005+", "0.0001", "+", ""},  // halves away from zero
      {"C5-", "-5.0000", "-", ""},
      {"C12{Backspace}3+", "13.0000", "+", ""},
      {"C12E3+", "3.0000", "+", ""},
      {"c7+", "7.0000", "+", ""},
      {"C+", "0", "+", ""},  // no entry: the operator key does nothing
      {"C1.2.3+", "1.2000", "+", ""},  // the entry reads up to its second point
      {"C4", "0", "+", "4"},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.keys);
    mc.keys(std::string(c.keys) + "{F10}");
    CALCULA();
    EXPECT_EQ(st().HOP1, c.total);
    EXPECT_EQ(st().HSIG, c.sign);
    EXPECT_EQ(st().HOP2, c.entry);
  }
}

TEST_F(CalcTest, EntryKeepsTwentyCharactersReplacingTheLast) {
  mc.keys("C123456789012345678901{F10}");
  CALCULA();
  EXPECT_EQ(st().HOP2, "12345678901234567891");
}

// A total that no longer fits its 17-character text with 4 decimals was
// written as asterisks and then read back as 0; now the operation is
// refused with a tone and total and entry stay as they were.
TEST_F(CalcTest, TotalTooLargeLeavesTotalAndEntry) {
  mc.keys("C999999999999+9*{F10}");
  CALCULA();
  EXPECT_EQ(st().HOP1, "999999999999.0000");
  EXPECT_EQ(st().HOP2, "9");
  EXPECT_EQ(st().HSIG, "*");
  EXPECT_EQ(mc.tones().size(), 1u);

  mc.keys("C99999999999999999999+{F10}");  // an entry wider than any amount
  CALCULA();
  EXPECT_EQ(st().HOP1, "0");
  EXPECT_EQ(st().HOP2, "99999999999999999999");
}

TEST_F(CalcTest, DrawsItsWindowAndShowsTheLastTotalWhenOpenedAgain) {
  fill_screen();
  std::string before = screen();
  mc.keys("C7+{F10}");
  CALCULA();
  EXPECT_EQ(screen(), before);

  mc.keys("5");
  run_until_waiting([] { CALCULA(); });
  const State& s = st();
  const std::string shade(26, L("▒")[0]);
  const std::string line = L("─");
  std::string rule = L("▒");
  for (int col = 11; col <= 34; ++col) rule += col == 20 || col == 28 ? L("┬") : line;
  rule += L("▒");
  EXPECT_EQ(at(5, 10, 26), shade) << screen();
  EXPECT_EQ(at(8, 10, 26), rule);
  EXPECT_EQ(at(9, 10, 26), L("▒cE =Cifra│7  8  9│ +  - ▒"));
  EXPECT_EQ(at(10, 10, 26), L("▒C   Total│4  5  6│ *  / ▒"));
  EXPECT_EQ(at(11, 10, 26), L("▒F10 Salir│1  2  3│ 0  % ▒"));
  EXPECT_EQ(at(12, 10, 26), shade);
  EXPECT_EQ(at(6, 14, 21), "                 7.00");
  EXPECT_EQ(at(7, 12, 1), "+");
  EXPECT_EQ(at(7, 14, 21), "                 5.00");
  EXPECT_TRUE(coloured(5, 10, s.COLOS));
  EXPECT_TRUE(coloured(9, 11, s.COLOS));
  EXPECT_TRUE(coloured(9, 12, s.COLOD));
  EXPECT_TRUE(coloured(10, 11, s.COLOD));
  EXPECT_TRUE(coloured(11, 13, s.COLOD));
  EXPECT_TRUE(coloured(9, 21, s.COLOC));
  EXPECT_TRUE(coloured(10, 24, s.COLOA));  // the key just typed
  EXPECT_TRUE(coloured(10, 21, s.COLOC));
  EXPECT_TRUE(coloured(6, 34, s.COLOV));
  EXPECT_EQ(at(4, 10, 26), std::string(26, 'e'));
  EXPECT_EQ(at(13, 10, 26), std::string(26, 'n'));
}

// {keys, window corners after}: the window moves a row or column a key and
// stops at rows 2 and 23, columns 1 and 78.
struct MoveCase {
  const char* keys;
  int hf1, hc1, hf2, hc2;
};

TEST_F(CalcTest, WindowMovesWithinItsLimits) {
  const MoveCase cases[] = {
      {"{Up}", 4, 10, 11, 35},
      {"{Up}{Up}{Up}{Up}{Up}", 2, 10, 9, 35},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}", 16, 10,
       23, 35},
      {"{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}", 5, 1, 12, 26},
      {"{Right}{Left}{Right}", 5, 11, 12, 36},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.keys);
    reset_state();
    fill_screen();
    std::string before = screen();
    mc.keys(std::string(c.keys) + "{F10}");
    CALCULA();
    const State& s = st();
    EXPECT_EQ(s.HF1, c.hf1);
    EXPECT_EQ(s.HC1, c.hc1);
    EXPECT_EQ(s.HF2, c.hf2);
    EXPECT_EQ(s.HC2, c.hc2);
    EXPECT_EQ(screen(), before);
  }
  reset_state();
  std::string right;
  for (int i = 0; i < 50; ++i) right += "{Right}";
  mc.keys(right + "{F10}");
  CALCULA();
  EXPECT_EQ(st().HC2, 78);
  EXPECT_EQ(st().HC1, 53);
}

TEST_F(CalcTest, MovedWindowShowsTheScreenWhereItWas) {
  fill_screen();
  mc.keys("C12+{Up}{Up}{Left}");
  run_until_waiting([] { CALCULA(); });
  EXPECT_EQ(at(3, 9, 26), std::string(26, L("▒")[0])) << screen();
  EXPECT_EQ(at(4, 13, 21), "                12.00");
  EXPECT_EQ(at(12, 10, 26), std::string(26, 'm'));  // the old bottom row
  EXPECT_EQ(at(10, 35, 1), "k");                    // the old right column
}

}  // namespace
}  // namespace vek::test
