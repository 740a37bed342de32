#pragma once
// A headless engine with a fixed frame delta, for tests that need only the core.
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace tether::testing {

class EngineFixture {
 public:
  explicit EngineFixture(float frameDelta = 1.0f / 60.0f) : frameDelta_(frameDelta) {
    platform::Log::Clear();
  }
  platform::Engine& engine() { return engine_; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.Tick(frameDelta_);
  }
  // Runs frames until `seconds` of real time passed, calling `beforeEachFrame` first each time.
  void RunFor(float seconds, const std::function<void()>& beforeEachFrame = {}) {
    const int frames = static_cast<int>(std::lround(seconds / frameDelta_));
    for (int i = 0; i < frames; ++i) {
      if (beforeEachFrame) beforeEachFrame();
      engine_.Tick(frameDelta_);
    }
  }
  float FrameDelta() const { return frameDelta_; }

 private:
  platform::Engine engine_;
  float frameDelta_;
};

}  // namespace tether::testing
