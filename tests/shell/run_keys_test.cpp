// The tests' key-script runner (tests/support/run_keys.h) over a routine
// called directly and one run by its menu name: a script that fits, one
// short of a key, one with keys left over, and a run to the next wait.
#include "tests/support/run_keys.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "shell/registry.h"

namespace vek::testing {
namespace {

// Shows a title, then waits for two keys.
void TWOKEYS() {
  con().say(0, 0, "DOS TECLAS");
  con().wait_key();
  con().wait_key();
}
const RoutineRegistrar reg("PRUEBA2T", TWOKEYS);

// The messages of the failures `run` reports, kept from the test's own.
template <class F>
std::vector<std::string> failures_of(F&& run) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    run();
  }
  std::vector<std::string> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
  return out;
}

using RunKeysTest = test::ScreenTest;

TEST_F(RunKeysTest, ARoutineCalledDirectlyRunsToItsEndOnlyWithItsKeysExactly) {
  struct Case {
    const char* keys;
    bool returned;
    const char* failure;  // "" when none
  };
  const Case cases[] = {
      {"ab", true, ""},
      {"a", false, "the routine waited for a key the script does not have"},
      {"abc", true, "the routine left keys unread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    bool returned = !c.returned;
    const auto failures = failures_of([&] { returned = run_body_keys(mc, "the routine", TWOKEYS, c.keys); });
    EXPECT_EQ(returned, c.returned);
    if (*c.failure == '\0') {
      EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
    } else {
      // One failure, with the screen where the routine stood.
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
      EXPECT_NE(failures[0].find("DOS TECLAS"), std::string::npos) << failures[0];
    }
    while (mc.keys_pending() > 0) con().wait_key();
  }
}

TEST_F(RunKeysTest, ARunToTheNextWaitGivesItsScreenAndFailsWhenTheRoutineEnds) {
  EXPECT_NE(run_body_to_wait(mc, "the routine", TWOKEYS, "a").find("DOS TECLAS"), std::string::npos);
  EXPECT_NONFATAL_FAILURE(run_body_to_wait(mc, "the routine", TWOKEYS, "ab"), "the routine ended without waiting");
}

TEST_F(RunKeysTest, AMenuNameRunsItsRoutineAndNamesItInAFailure) {
  EXPECT_TRUE(run_routine_keys(mc, "PRUEBA2T", "ab"));
  EXPECT_NONFATAL_FAILURE(run_routine_keys(mc, "PRUEBA2T", "a"), "PRUEBA2T waited for a key");
  EXPECT_NE(run_routine_to_wait(mc, "PRUEBA2T", "").find("DOS TECLAS"), std::string::npos);
}

}  // namespace
}  // namespace vek::testing
