#pragma once
// A trigger zone where the level turns a corner: when the player walks in while its forward direction is
// targetVector, the forward turns by angleToRotateOffset degrees about the up axis over timeChange seconds,
// and with it either the active camera (rotateCamera) or the look-ahead offsets of the player's target movers
// whose key matches. Walking back through it does nothing, because the forward no longer matches.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::camera {

class CameraTargetOffsetChangerTrigger : public platform::Component {
 public:
  platform::Vector3 targetVector{0, 0, 1};  // the forward direction the trigger applies to
  float angleToRotateOffset = 0;            // degrees about the up axis
  float timeChange = 0.2f;                  // seconds of the turn
  int key = -1;                             // which target movers it turns
  bool rotateCamera = false;                // turn the active camera instead of the look-ahead offsets

  static void Reflect(platform::TypeBuilder<CameraTargetOffsetChangerTrigger>& t);

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game::camera
