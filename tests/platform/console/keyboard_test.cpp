// Keys, hot keys, tones, the clock, the exit hook and the current console.
#include <gmock/gmock.h>

#include "tests/platform/console/fixture.h"

namespace vek {
namespace {

using Keyboard = testing::ConsoleTest;
using ::testing::HasSubstr;

// Names in braces become key codes and other characters their code page byte, so Ñ arrives as
// 0xA5. A number in braces gives that code directly, which makes {-41} the same key as {F12}, and
// {{ stands for a single brace.
TEST_F(Keyboard, ScriptGivesTheRuntimeCodes) {
  mc.keys("aÑ{Enter}{Esc}{Up}{Down}{Left}{Right}{PgUp}{PgDn}{Home}{End}{Del}{Ins}"
          "{F1}{F2}{F10}{F11}{F12}{ShiftF1}{Backspace}{Tab}{AltS}{CtrlW}{-41}{{");
  const int expected[] = {'a', 0xA5, 13, 27, 5, 24, 19, 4, 18, 3, 1, 6, 7, 22,
                          28, -1, -9, -40, -41, -10, 8, 9, key::AltS, 23, -41, '{'};
  for (int k : expected) EXPECT_EQ(mc.wait_key(), k);
  EXPECT_EQ(mc.last_key(), '{');
}

TEST_F(Keyboard, BadKeyNamesAreRefused) {
  // Three ways to fail: an unknown name, a missing closing brace and a pause of zero length.
  EXPECT_THROW(mc.keys("{Entr}"), std::invalid_argument);
  EXPECT_THROW(mc.keys("{Enter"), std::invalid_argument);
  EXPECT_THROW(mc.keys("{wait:0}"), std::invalid_argument);
}

TEST_F(Keyboard, PollGivesZeroAndKeepsTheLastKey) {
  mc.keys("x");
  EXPECT_EQ(mc.poll_key(), 'x');
  EXPECT_EQ(mc.poll_key(), 0);
  EXPECT_EQ(mc.last_key(), 'x');
}

TEST_F(Keyboard, WaitingAfterTheScriptEndsFailsWithTheScreen) {
  mc.say(3, 0, "Continuar");
  try {
    mc.wait_key();
    FAIL() << "no failure";
  } catch (const KeyScriptEnded& e) {
    EXPECT_THAT(e.what(), HasSubstr("03|Continuar"));
  }
}

TEST_F(Keyboard, EndlessPollingFailsInsteadOfHanging) {
  // A single poll of an empty script just gives 0. Only a long run of them throws, and that is
  // what ends this loop.
  EXPECT_THROW(for (;;) mc.poll_key(), KeyScriptEnded);
}

// The clock is the console's own, so no real time passes. The sum is 7 for the empty wait, 2 for
// the one that ends too early, and the 3 still missing until A arrives after its 5 seconds: 12 in
// all.
TEST_F(Keyboard, TimedWaitsMoveTheClockAndPausesDelayKeys) {
  double t0 = mc.seconds();
  EXPECT_EQ(mc.wait_key(7), 0);  // nothing scripted: the whole wait passes
  EXPECT_DOUBLE_EQ(mc.seconds() - t0, 7);
  mc.keys("{wait:5}A");
  EXPECT_EQ(mc.wait_key(2), 0);  // the key comes only after 5 seconds
  EXPECT_EQ(mc.wait_key(10), 'A');
  EXPECT_DOUBLE_EQ(mc.seconds() - t0, 12);
  mc.keys("{wait:1}B");
  mc.pause(1.5);  // the pause passes while time goes by
  EXPECT_EQ(mc.poll_key(), 'B');
}

TEST_F(Keyboard, ClockGivesTodayAndTheTimeAndRollsOverMidnight) {
  mc.set_today(Date::ymd(2000, 2, 29));
  // Two seconds before midnight. The pause of 3 ends at 00:00:01 on the next day, and since 2000
  // is a leap year that day is 1 March.
  mc.set_time(23 * 3600 + 59 * 60 + 58);
  EXPECT_EQ(mc.today(), Date::ymd(2000, 2, 29));
  EXPECT_EQ(mc.time_text(), "23:59:58");
  mc.pause(3);
  EXPECT_EQ(mc.today(), Date::ymd(2000, 3, 1));
  EXPECT_EQ(mc.time_text(), "00:00:01");
}

TEST_F(Keyboard, TonesAreLoggedAndTakeTheirTime) {
  double t0 = mc.seconds();
  mc.tone(90, 1.0 / 18);
  mc.tone(60, 18.2);
  ASSERT_EQ(mc.tones().size(), 2u);
  EXPECT_EQ(mc.tones()[0].hz, 90);
  EXPECT_EQ(mc.tones()[1].ticks, 18.2);
  // Lengths are in ticks of 1/18.2 second: 18.2 ticks last one second and 1/18 of a tick about
  // 0.003.
  EXPECT_NEAR(mc.seconds() - t0, 1 + 1.0 / 18 / 18.2, 1e-6);
}

TEST_F(Keyboard, QuitThrowsProgramExit) {
  try {
    con().quit(3);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 3);
  }
}

// Uses TEST and not the fixture, whose scope would already have installed a console, so con()
// would not throw. Scopes nest, and each puts back the console it found.
TEST(CurrentConsole, ScopeInstallsAndPutsBack) {
  EXPECT_THROW(con(), std::logic_error);
  MemoryConsole a, b;
  {
    ConScope sa(a);
    EXPECT_EQ(&con(), &a);
    {
      ConScope sb(b);
      EXPECT_EQ(&con(), &b);
    }
    EXPECT_EQ(&con(), &a);
  }
  EXPECT_THROW(con(), std::logic_error);
}

TEST_F(Keyboard, HotKeyRunsInsidePromptWaitsAndNotInPlainWaits) {
  int runs = 0;
  mc.set_key(key::F12, [&] { ++runs; });
  mc.keys("{F12}{F12}x{F12}");
  EXPECT_EQ(mc.wait_key_hot(), 'x');
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(mc.wait_key(), key::F12);  // a plain wait (the menu loop's poll) sees the key
  EXPECT_EQ(runs, 2);
}

TEST_F(Keyboard, HotKeyIsSuspendedWhileItsRoutineRuns) {
  std::vector<int> inner;
  mc.set_key(key::Esc, [&] {
    inner.push_back(mc.wait_key_hot());  // Esc here reaches the routine's own wait
    inner.push_back(mc.wait_key_hot());
  });
  // The first Esc starts the routine, whose two waits take the second Esc and the a. Enter is left
  // for the outer wait.
  mc.keys("{Esc}{Esc}a{Enter}");
  EXPECT_EQ(mc.wait_key_hot(), key::Enter);
  EXPECT_EQ(inner, (std::vector<int>{key::Esc, 'a'}));
}

TEST_F(Keyboard, HotKeyRoutineLeavesCursorAndColourAsTheyWere) {
  mc.set_colour("W+/B");
  mc.set_pos(7, 9);
  mc.set_key(key::F12, [&] {
    mc.set_colour("N/R");
    mc.set_cursor(false);
    mc.say(0, 0, "calc");
  });
  mc.keys("{F12}q");
  EXPECT_EQ(mc.wait_key_hot(), 'q');
  EXPECT_EQ(mc.row(), 7);
  EXPECT_EQ(mc.col(), 9);
  EXPECT_EQ(mc.cursor_shape(), CursorShape::Normal);
  // colour() lists all five pairs, so only the first, the one set above, is compared.
  EXPECT_EQ(mc.colour().substr(0, 5), "W+/B,");
}

TEST_F(Keyboard, SetKeyReturnsThePreviousBindingAndReleases) {
  int a = 0;
  EXPECT_FALSE(mc.set_key(key::F1, [&] { ++a; }));
  // Binding an empty function releases the key. The routine returned can still be called or bound
  // again.
  auto previous = mc.set_key(key::F1, nullptr);
  ASSERT_TRUE(previous);
  previous();
  EXPECT_EQ(a, 1);
  mc.keys("{F1}");
  EXPECT_EQ(mc.wait_key_hot(), key::F1);  // released: an ordinary key again
  EXPECT_EQ(a, 1);
}

}  // namespace
}  // namespace vek
