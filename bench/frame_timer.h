#pragma once
// The wall time of each frame of a run, for benchmarks that report their slowest frame.
#include <algorithm>
#include <chrono>

#include "platform/core/engine.h"

namespace tether::bench {

// Ticks `frames` frames of `dt` seconds and returns the slowest one's wall time, in seconds.
inline double TickFrames(platform::Engine& engine, int frames, float dt) {
  double worst = 0;
  for (int f = 0; f < frames; ++f) {
    const auto start = std::chrono::steady_clock::now();
    engine.Tick(dt);
    worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return worst;
}

}  // namespace tether::bench
