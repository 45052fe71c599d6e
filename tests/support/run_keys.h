// Runs a screen with a key script on the in-memory console.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/registry.h"

namespace vek::testing {

// Types `keys` and runs `body`: true when it returned, false when it
// stopped waiting for a key the script does not have (the screen then
// shows where it stands).
template <class F>
bool run_keys(MemoryConsole& mc, const std::string& keys, F&& body) {
  mc.keys(keys);
  try {
    std::forward<F>(body)();
    return true;
  } catch (const KeyScriptEnded&) {
    return false;
  }
}

// What a menu routine must leave behind: every work area closed, or
// whatever it left.
enum class Areas { Closed, AsLeft };

// Types `keys` and runs `body`, named `what` in a failure, to its end. A
// failure, with the screen, when it waits for a key the script does not
// have (the work areas then closed), leaves keys unread, or (with
// Areas::Closed) leaves a table open. True when it returned.
template <class F>
bool run_body_keys(MemoryConsole& mc, std::string_view what, F&& body, std::string_view keys,
                   Areas after = Areas::AsLeft) {
  mc.keys(keys);
  try {
    std::forward<F>(body)();
  } catch (const KeyScriptEnded& e) {
    ADD_FAILURE() << what << " waited for a key the script does not have:\n" << e.what();
    reset_db();
    return false;
  }
  EXPECT_EQ(mc.keys_pending(), 0u) << what << " left keys unread\n" << mc.dump();
  if (after == Areas::Closed) {
    EXPECT_FALSE(db().has_current()) << what << " left tables open";
  }
  return true;
}

// Types `keys` and runs `body`, named `what` in a failure, until it waits
// for one more key (a failure, with the screen, when it ends instead); the
// work areas then closed. The screen where it waits.
template <class F>
std::string run_body_to_wait(MemoryConsole& mc, std::string_view what, F&& body, std::string_view keys) {
  mc.keys(keys);
  EXPECT_THROW(std::forward<F>(body)(), KeyScriptEnded) << what << " ended without waiting\n" << mc.dump();
  reset_db();
  return mc.dump();
}

// The two above for the menu routine named `routine`.
inline bool run_routine_keys(MemoryConsole& mc, std::string_view routine, std::string_view keys,
                             Areas after = Areas::AsLeft) {
  return run_body_keys(mc, routine, [routine] { run_routine(routine); }, keys, after);
}
inline std::string run_routine_to_wait(MemoryConsole& mc, std::string_view routine, std::string_view keys) {
  return run_body_to_wait(mc, routine, [routine] { run_routine(routine); }, keys);
}

}  // namespace vek::testing
