#include "toolkit/timing/j_tween.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tweens.h"

namespace toolkit::timing {

void JTween::DoAfter(float delay, std::function<void()> callback) {
  if (!callback) return;
  // A broken delay from level data still calls back, at the next update rather than never.
  if (!std::isfinite(delay)) delay = 0.0f;
  platform::Tweens::NewSequence()->InsertCallback(std::max(0.0f, delay), std::move(callback));
}

}  // namespace toolkit::timing
