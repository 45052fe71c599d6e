// The screen saver, the about box, the not-available screen and the routine
// registry.
#include "shell/small_screens.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "shell/helpers.h"
#include "shell/registry.h"

namespace vek::test {
namespace {

using SmallScreensTest = ScreenTest;

// Calls the small screen routines directly with keys queued in the simulated console `mc`, then
// compares the text, colours, unread keys and clock they leave. The keys have to be queued before
// the call, because the routine reads them while it runs. Waits advance the simulated clock, so
// delays are checked as differences in `mc.seconds()`. Several tests paint the screen with
// fill_screen first, one letter per row, to tell what a routine wiped from what it left.
TEST_F(SmallScreensTest, SaverEndsOnACharacterKeyOrShiftF1Only) {
  struct {
    const char* keys;
    // Keys read up to and including the one that ends the saver: four ignored keys and then `x`
    // make 5 frames, so at least 0.5 s.
    int frames;
  } cases[] = {{"x", 1}, {" ", 1}, {"{ShiftF1}", 1}, {"{Esc}{F2}{Enter}{Up}x", 5}, {"{F12}é", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_screen();
    mc.set_colour("GR+/B");
    std::string before = screen();
    double start = mc.seconds();
    mc.keys(c.keys);
    PROTECTOR();
    // The key that ends the saver is swallowed with the ignored ones, so it cannot reach the
    // screen underneath.
    EXPECT_EQ(mc.keys_pending(), 0u);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(canon(mc.colour()), canon("GR+/B"));
    // Each frame waits on the console clock.
    EXPECT_GE(mc.seconds() - start, 0.1 * c.frames - 1e-3);
  }
}

TEST_F(SmallScreensTest, SaverInsideAFieldPromptReturnsToItUnchanged) {
  mc.set_key(key::Esc, PROTECTOR);
  fill_screen();
  std::string name(8, ' ');
  Fields f;
  f.add(5, 10, name);
  // `AB` goes into the field, Esc starts the saver through set_key, F3 is ignored, `q` ends the
  // saver without being typed, and `C` lands in the third position.
  mc.keys("AB{Esc}{F3}qC{Enter}");
  con().read(f);
  EXPECT_EQ(name, "ABC     ");
  EXPECT_EQ(at(5, 10, 8), "ABC     ") << screen();
  EXPECT_EQ(at(5, 0, 10), std::string(10, 'f'));
  EXPECT_EQ(at(12, 0, 80), std::string(80, 'm'));
}

TEST_F(SmallScreensTest, NotAvailableLeavesOnNo) {
  fill_screen();
  mc.keys("N");
  V96NO();
  const State& s = st();
  EXPECT_EQ(at(0, 0, 80), std::string(30, ' ') + "MODULO NO DISPONIBLE" + std::string(30, ' '));
  EXPECT_TRUE(coloured(0, 30, s.COLOD));
  EXPECT_EQ(at(1, 0, 1), "b");
  EXPECT_EQ(at(2, 0, 80), std::string(80, L("▒")[0]));
  for (int r = 3; r < kRows; ++r) EXPECT_EQ(at(r, 0, 80), std::string(80, ' ')) << screen();
  EXPECT_TRUE(coloured(10, 0, s.COLOA));
  // An absolute time, 32400 s, so this relies on the fixture starting the clock at 9:00.
  EXPECT_DOUBLE_EQ(mc.seconds(), 9 * 3600);  // no waits
}

TEST_F(SmallScreensTest, NotAvailableShowsItsBannerOnTheConsoleClock) {
  st().COLOASEO = "BG/N";
  double start = mc.seconds();
  mc.keys("S");
  V96NO();
  const State& s = st();
  EXPECT_EQ(at(12, 30, 19), "    ! MODULO !     ") << screen();
  EXPECT_EQ(at(13, 30, 19), "   NO DISPONIBLE   ");
  // The text starts at column 34, after four blanks of the 19-column banner, so this is a letter's
  // colour and column 30 gives the margin's.
  EXPECT_TRUE(coloured(12, 34, "GR+/GR"));
  EXPECT_TRUE(coloured(13, 45, "GR+/GR"));
  EXPECT_TRUE(coloured(12, 30, "N/R"));
  EXPECT_TRUE(coloured(14, 48, "N/R"));
  EXPECT_NE(at(14, 30, 19), std::string(19, ' '));
  EXPECT_TRUE(coloured(14, 31, "W+/B"));
  EXPECT_TRUE(coloured(15, 35, "W+/B"));
  // The last rectangles drawn: rows 11-16 / 28-50 in "▓" over 10-17 / 24-54 in "▒".
  EXPECT_EQ(at(11, 28, 1), L("▓"));
  EXPECT_EQ(at(10, 24, 1), L("▒"));
  EXPECT_EQ(at(5, 4, 1), L("░"));
  EXPECT_EQ(at(6, 8, 1), L("▒"));
  EXPECT_TRUE(coloured(10, 24, s.COLOV));
  // 14 rectangles of 0.25 s, 46 letters of 0.1 s, then 7 s: no real time.
  EXPECT_NEAR(mc.seconds() - start, 14 * 0.25 + 46 * 0.1 + 7, 1e-3);
  EXPECT_EQ(canon(mc.colour()), canon("BG/N"));
}

TEST_F(SmallScreensTest, NotAvailableWaitsAreCutShortByAKey) {
  double start = mc.seconds();
  mc.keys("Sabc");
  V96NO();
  EXPECT_EQ(mc.keys_pending(), 0u);
  // Each of the three spare keys ends one rectangle's wait, leaving 14 - 3 = 11: 2.75 + 4.6 + 7 =
  // 14.35 s instead of 15.1 s.
  EXPECT_NEAR(mc.seconds() - start, 11 * 0.25 + 46 * 0.1 + 7, 1e-3);
}

TEST_F(SmallScreensTest, AboutBoxShowsTheSecurityFramesAndTheAddress) {
  fill_screen();
  // With no key queued the box is caught while it waits, before Enter wipes it.
  run_until_waiting([] { V96ACERC(); });
  const State& s = st();
  EXPECT_EQ(at(1, 0, 1), "b") << screen();
  // Each frame sits one row down and one column right of the previous one: corners 5/7 and 17/69,
  // then 6/8 and 18/70.
  EXPECT_EQ(at(5, 7, 1), L("█"));
  EXPECT_EQ(at(17, 69, 1), L("█"));
  EXPECT_EQ(at(6, 8, 1), L("▓"));
  EXPECT_EQ(at(18, 70, 1), L("▓"));
  EXPECT_EQ(at(7, 9, 1), L("▒"));
  EXPECT_EQ(at(19, 71, 1), L("▒"));
  EXPECT_EQ(at(8, 10, 1), L("░"));
  EXPECT_EQ(at(20, 72, 1), L("░"));
  EXPECT_EQ(at(12, 40, 1), " ");  // frames only, no fill
  EXPECT_EQ(at(8, 26, 28), "! SISTEMA CONTABLE VEKTORA !");
  EXPECT_TRUE(coloured(8, 26, s.COLOI));
  EXPECT_NE(mc.row_text(17).find("www."), std::string::npos);
  EXPECT_TRUE(coloured(10, 40, s.COLOD));
  EXPECT_TRUE(coloured(11, 40, s.COLOV));
  EXPECT_EQ(at(3, 67, 11), "Pulse Enter");

  mc.keys("{Enter}");
  V96ACERC();
  for (int r = 3; r < kRows; ++r) EXPECT_EQ(at(r, 0, 80), std::string(80, ' ')) << screen();
  EXPECT_TRUE(coloured(20, 0, s.COLOA));
}

TEST_F(SmallScreensTest, RegistryRunsRoutinesByNameAndUnknownOnesShowNotAvailable) {
  for (const char* name : {"CALCULA", "PROTECTOR", "V96ACERC", "V96NO"})
    EXPECT_TRUE(is_registered(name)) << name;
  EXPECT_FALSE(is_registered("V96NADA"));
  EXPECT_FALSE(find_routine("V96NADA"));

  int runs = 0;
  register_routine("V96PRUEBA", [&runs] { ++runs; });
  run_routine("V96PRUEBA");
  // Blanks around the name and its case are ignored, so this is the second run of the same
  // routine.
  run_routine(" v96prueba  ");
  EXPECT_EQ(runs, 2);

  // Answers the not-available screen that an unknown name falls back to.
  mc.keys("N");
  run_routine("V96NADA");
  EXPECT_EQ(at(0, 30, 20), "MODULO NO DISPONIBLE");
  EXPECT_EQ(mc.keys_pending(), 0u);

  mc.keys("C4+{F10}");
  run_routine("calcula");
  EXPECT_EQ(st().HOP1, "4.0000");
}

}  // namespace
}  // namespace vek::test
