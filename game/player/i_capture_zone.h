#pragma once
// The capture zone in front of the player, as the player stops it; the capture module's zone implements it.

namespace game::player {

class ICaptureZone {
 public:
  virtual ~ICaptureZone() = default;
  virtual void DeactivateZone() = 0;
};

}  // namespace game::player
