#pragma once
// Game time (scaled) and real time (unscaled), owned by the engine. Game code never reads the wall clock.
#include <cstdint>

namespace platform {

struct TimeState {
  double time = 0;          // game seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // game time of the latest physics step
  float deltaTime = 0;      // game seconds of this frame (the fixed step inside physics steps)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = -1;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  // Writes land here and apply from the next frame.
  float pendingFixedDeltaTime = 0.02f;
  float pendingTimeScale = 1;
};

class Time {
 public:
  static float GameTime();  // seconds; the physics step's time inside physics steps
  static float DeltaTime();
  static float FixedTime();
  static float FixedDeltaTime();
  static float UnscaledTime();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static float MaximumDeltaTime();
  static uint64_t FrameCount();
  static bool InFixedStep();
  // Apply from the next frame. The fixed step is never shorter than 0.0001 s; the scale is never negative.
  static void SetTimeScale(float scale);
  static void SetFixedDeltaTime(float seconds);
  static void SetMaximumDeltaTime(float seconds);
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace platform
