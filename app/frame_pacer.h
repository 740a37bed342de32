#pragma once
// Keeps a replay shown in the window at the pace it was recorded: each frame starts when the recorded
// deltas say it should, so what a person watches is what the headless run computes.
#include <algorithm>

namespace tether::app {

class FramePacer {
 public:
  // Beyond this lag (a stall, a breakpoint) the schedule restarts from now instead of rushing to catch up.
  static constexpr double kMaxLagSeconds = 0.25;

  // Seconds to wait, at time `now`, before a frame that advances the game by `delta` seconds.
  double WaitBefore(double now, double delta) {
    if (!started_) {
      started_ = true;
      due_ = now;
    } else {
      due_ += delta;
    }
    if (now - due_ > kMaxLagSeconds) due_ = now;
    return std::max(0.0, due_ - now);
  }

 private:
  bool started_ = false;
  double due_ = 0;
};

}  // namespace tether::app
