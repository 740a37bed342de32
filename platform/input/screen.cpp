/*
 * Static accessors over one ScreenState, which lives in the running engine's InputSystem or, with
 * no engine, in a process-wide fallback. Getters and setters alike go through State(), so values
 * set before an engine exists stay in the fallback and nothing here carries them over. A setter
 * that refuses its input logs the refusal and leaves the old value in place.
 */
#include "platform/input/screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace platform {

ScreenState& Screen::State() {
  if (Engine* e = Engine::TryGet()) return e->Service<InputSystem>().ScreenData();
  static ScreenState fallback;
  return fallback;
}

int Screen::Width() {
  return State().width;
}
int Screen::Height() {
  return State().height;
}

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Screen::SetSize: refused size " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  State().width = width;
  State().height = height;
}

Rect Screen::SafeArea() {
  const ScreenState& s = State();
  const Rect full(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
  if (!s.safeArea) return full;
  const Rect& a = *s.safeArea;
  const float x0 = std::clamp(a.xMin(), 0.0f, full.width), y0 = std::clamp(a.yMin(), 0.0f, full.height);
  // The far edges are clamped from x0 and y0 up, so the size cannot go negative: on a 1080-wide
  // screen an area from 1200 to 1300 gives x0 = x1 = 1080, a width of 0.
  const float x1 = std::clamp(a.xMax(), x0, full.width), y1 = std::clamp(a.yMax(), y0, full.height);
  return Rect::MinMax(x0, y0, x1, y1);
}

void Screen::SetSafeArea(const Rect& area) {
  if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
      !std::isfinite(area.height) || area.width < 0 || area.height < 0) {
    Log::Error("Screen::SetSafeArea: refused a non-finite or negative rectangle");
    return;
  }
  State().safeArea = area;
}

void Screen::ResetSafeArea() {
  State().safeArea.reset();
}

float Screen::Dpi() {
  return State().dpi;
}
void Screen::SetDpi(float dpi) {
  if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
    Log::Error("Screen::SetDpi: refused a non-positive density");
    return;
  }
  State().dpi = dpi;
}

int Screen::RefreshRate() {
  return State().refreshRate;
}
void Screen::SetRefreshRate(int hz) {
  if (hz <= 0) {
    Log::Error("Screen::SetRefreshRate: refused " + std::to_string(hz) + " Hz");
    return;
  }
  State().refreshRate = hz;
}

}  // namespace platform
