#pragma once
// One finger on the screen as seen during the current frame.
#include "platform/math/vector.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 deltaPosition;  // since the last frame; zero on Began
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace platform
