#pragma once
// The display as game code sees it: size in pixels, safe area, density and refresh rate. Headless runs use a
// portrait phone (1080 x 1920, 60 Hz); the desktop layer sets the window's values.
#include <optional>

#include "platform/math/rect.h"

namespace platform {

struct ScreenState {
  int width = 1080;
  int height = 1920;
  float dpi = 160.0f;  // the baseline density: a 1-inch gesture is 160 px unless the display says otherwise
  int refreshRate = 60;
  std::optional<Rect> safeArea;  // none: the whole screen
};

class Screen {
 public:
  static int Width();
  static int Height();
  // Non-positive sizes are refused with a log line.
  static void SetSize(int width, int height);
  // The part of the screen free of notches and rounded corners, in pixels (origin bottom-left); the whole
  // screen unless set. A set area is clipped to the screen.
  static Rect SafeArea();
  static void SetSafeArea(const Rect& area);
  static void ResetSafeArea();
  static float Dpi();
  static void SetDpi(float dpi);
  static int RefreshRate();
  static void SetRefreshRate(int hz);

  // The current engine's state (a process-wide fallback when no engine exists).
  static ScreenState& State();
};

}  // namespace platform
