/*
 * Passes static calls on to the TimeState of the current engine, where a changed time scale or
 * fixed step waits in a pending field until the engine takes it over.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {
TimeState& T() {
  return Engine::Get().TimeData();
}
}  // namespace

float Time::GameTime() {
  auto& t = T();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::DeltaTime() {
  auto& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::FixedTime() {
  return static_cast<float>(T().fixedTime);
}
float Time::FixedDeltaTime() {
  return T().fixedDeltaTime;
}
float Time::UnscaledTime() {
  return static_cast<float>(T().unscaledTime);
}
float Time::UnscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
// Returns the value last set, which may not yet be the scale of the running frame.
float Time::TimeScale() {
  return T().pendingTimeScale;
}
float Time::MaximumDeltaTime() {
  return T().maximumDeltaTime;
}
uint64_t Time::FrameCount() {
  return T().frameCount;
}
bool Time::InFixedStep() {
  return T().inFixedStep;
}
// NaN fails the comparison with itself and becomes 1; a scale of -2 becomes 0.
void Time::SetTimeScale(float scale) {
  T().pendingTimeScale = std::max(0.0f, scale == scale ? scale : 1.0f);
}
// NaN falls back to the default step of 0.02 s.
void Time::SetFixedDeltaTime(float seconds) {
  T().pendingFixedDeltaTime = std::max(0.0001f, seconds == seconds ? seconds : 0.02f);
}
void Time::SetMaximumDeltaTime(float seconds) {
  T().maximumDeltaTime = std::max(0.0001f, seconds);
}
int Time::TargetFrameRate() {
  return T().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
  T().targetFrameRate = fps;
}

}  // namespace platform
