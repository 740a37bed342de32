#include "toolkit/timing/j_tween.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tweens.h"

namespace toolkit::timing {

void JTween::DoAfter(float delay, std::function<void()> callback) {
  DoAfter(delay, std::move(callback), nullptr);
}

void JTween::DoAfter(float delay, std::function<void()> callback, platform::Object* owner) {
  if (!callback) return;
  // An owner already gone would be an untied call: the caller meant it not to run.
  if (owner && !owner->IsAlive()) return;
  // A broken delay from level data still calls back, at the next update rather than never.
  if (!std::isfinite(delay)) delay = 0.0f;
  platform::Sequence* sequence = platform::Tweens::NewSequence();
  sequence->InsertCallback(std::max(0.0f, delay), std::move(callback));
  if (owner) sequence->SetTarget(owner);
}

}  // namespace toolkit::timing
