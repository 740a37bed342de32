#pragma once
// One-call delayed callbacks on top of the tween library.
#include <functional>

namespace toolkit::timing {

class JTween {
 public:
  // Runs `callback` once, `delay` seconds of game time from now (slow motion stretches the wait), from the
  // tween update: never inside this call, at the next update at the earliest. It runs even when whoever
  // asked is gone by then, so the callback must check its own target.
  static void DoAfter(float delay, std::function<void()> callback);
};

}  // namespace toolkit::timing
