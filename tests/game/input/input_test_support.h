#pragma once
// Shared pieces of the input tests: in-memory preferences, touch injection and the module's types.
#include "game/input/input_types.h"
#include "platform/input/input.h"
#include "tests/support/scoped_memory_prefs.h"

namespace game::input::testing {

using PrefsGuard = tether::testing::ScopedMemoryPrefs;

inline void Touch(int finger, platform::TouchPhase phase, platform::Vector2 p) {
  platform::Input::System().Enqueue(platform::TouchEvent(finger, phase, p));
}

inline void RegisterTestTypes() {
  RegisterTypes();
}

}  // namespace game::input::testing
