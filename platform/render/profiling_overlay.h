#pragma once
// The on-screen profiling figures (frame time, frame rate, memory). Code switches the overlay on and off;
// the desktop renderer draws it and reports the figures every frame, which headless code can read too.
#include <cstdint>

namespace platform {

struct FrameStats {
  float frameMilliseconds = 0;  // wall time of the last frame, smoothed
  float framesPerSecond = 0;
  float residentMegabytes = 0;  // process resident memory
  int drawCalls = 0;
  int triangles = 0;
  uint64_t framesDrawn = 0;
};

class ProfilingOverlay {
 public:
  static void SetEnabled(bool enabled);
  static bool Enabled();
  static const FrameStats& Stats();
  static void Report(const FrameStats& stats);
};

}  // namespace platform
