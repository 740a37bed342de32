#pragma once
// A camera target that leads the player in the direction of movement; the camera rig's target mover
// implements it.
#include "platform/math/vector.h"

namespace game::player {

class ICameraTargetMover {
 public:
  virtual ~ICameraTargetMover() = default;
  // `dir`: the look direction (length 1, or zero); `angle`: the signed angle in degrees about the up axis
  // from the level's forward direction to the world forward.
  virtual void UpdateLookAhead(platform::Vector3 dir, float angle) = 0;
};

}  // namespace game::player
