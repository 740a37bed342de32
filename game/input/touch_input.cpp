#include "game/input/touch_input.h"

#include "platform/input/input.h"

namespace game::input {

bool TouchInput::HasInput() const {
  return fingerIndex >= 0 && platform::Input::TouchCount() > fingerIndex;
}

platform::Touch TouchInput::Touch() const {
  if (!HasInput()) {
    // The platform logs an out-of-range read; a negative index from level data is answered quietly here.
    platform::Touch none;
    none.fingerId = -1;
    none.phase = platform::TouchPhase::Canceled;
    return none;
  }
  return platform::Input::Touches()[static_cast<size_t>(fingerIndex)];
}

}  // namespace game::input
