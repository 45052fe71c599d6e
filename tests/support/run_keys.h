// Runs a screen with a key script on the in-memory console.
#pragma once
#include <string>
#include <utility>

#include "platform/console/console.h"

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

}  // namespace vek::testing
