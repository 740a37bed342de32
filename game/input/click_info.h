#pragma once
// One press-and-drag of a mouse button, as MouseInput tracks it between updates.
#include <cstdint>

#include "platform/math/vector.h"

namespace game::input {

// `idle` only before the first press; after a release the phase rests at `up`; `down` lasts one update.
enum class ClickPhase : int32_t { idle = 0, up = 1, down = 2, hold = 3 };

class ClickInfo {
 public:
  ClickPhase phase = ClickPhase::idle;
  platform::Vector2 startPos;  // pointer at the most recent press
  platform::Vector2 prevPos;   // pointer at the previous update
  platform::Vector2 curPos;    // pointer at the latest update

  platform::Vector2 DeltaPosition() const { return curPos - prevPos; }
};

}  // namespace game::input
