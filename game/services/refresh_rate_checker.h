#pragma once
// Matches the target frame rate to the display. The game fixes its own target at 60 and does not call it.
namespace game::services {

class RefreshRateChecker {
 public:
  static int DeviceRefreshRate();
  static int CurrentTargetFrameRate();
  static bool IsCurrentTargetFrameRateEqualsDeviceRefreshRate();
  static void UpdateRefreshRate();
};

}  // namespace game::services
