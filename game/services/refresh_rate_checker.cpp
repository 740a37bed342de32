/*
 * Compares the engine's target frame rate with the display's refresh rate; UpdateRefreshRate
 * writes the target only when they differ, so a target of 60 on a 120 Hz display becomes 120.
 */
#include "game/services/refresh_rate_checker.h"

#include "platform/core/time.h"
#include "platform/input/screen.h"

namespace game::services {

int RefreshRateChecker::DeviceRefreshRate() {
  return platform::Screen::RefreshRate();
}

int RefreshRateChecker::CurrentTargetFrameRate() {
  return platform::Time::TargetFrameRate();
}

bool RefreshRateChecker::IsCurrentTargetFrameRateEqualsDeviceRefreshRate() {
  return CurrentTargetFrameRate() == DeviceRefreshRate();
}

void RefreshRateChecker::UpdateRefreshRate() {
  if (!IsCurrentTargetFrameRateEqualsDeviceRefreshRate())
    platform::Time::SetTargetFrameRate(DeviceRefreshRate());
}

}  // namespace game::services
