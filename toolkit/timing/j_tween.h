#pragma once
// One-call delayed callbacks on top of the tween library.
#include <functional>

namespace platform {
class Object;
}  // namespace platform

namespace toolkit::timing {

class JTween {
 public:
  // Runs `callback` once, `delay` seconds of game time from now (slow motion stretches the wait), from the
  // tween update: never inside this call, at the next update at the earliest. It runs even when whoever
  // asked is gone by then, so the callback must check its own target.
  static void DoAfter(float delay, std::function<void()> callback);
  // The same, tied to `owner` (an object or a component): once the owner is destroyed, by itself or by the
  // scene unloading around it, the call is dropped without running. An owner that survives scene loads
  // keeps its calls. A null owner is the untied form above.
  static void DoAfter(float delay, std::function<void()> callback, platform::Object* owner);
};

}  // namespace toolkit::timing
