#pragma once
// Leads a camera target point ahead of the player in the direction of movement. The limits are given in the
// level's own frame (its forward is +z), so a level that turns a corner keeps the same framing rules.
// The player controller calls UpdateLookAhead every frame; offset triggers turn targetOffset.
#include "game/player/i_camera_target_mover.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::camera {

class CameraTargetMover : public platform::Component, public player::ICameraTargetMover {
 public:
  platform::Ref<platform::Transform> target;  // level data: the point that moves
  float targetMoveDistance = 3;               // level data: how far ahead the point goes, world units
  float targetMoveSpeed = 2;                  // level data: smoothing rate per second
  bool useGlobalPos = false;                  // level data: world positions instead of the target's local one
  platform::Vector3 targetOffset;             // constant offset of the point
  int key = -1;                               // lets an offset trigger address this mover
  // Level data: limits (x = minimum, y = maximum) of the look direction's sideways and forward components
  // in the level frame. The defaults lead sideways and backward, never forward.
  platform::Vector2 xMinMax{-1, 1};
  platform::Vector2 zMinMax{-1, 0};

  static void Reflect(platform::TypeBuilder<CameraTargetMover>& t);

  void Awake() override;

  platform::Transform* Target() const { return target.Get(); }
  // `dir`: the look direction in world space (any length; zero pulls the point back toward the offset);
  // `angle`: the signed angle in degrees about the up axis from the level's forward to the world forward.
  void UpdateLookAhead(platform::Vector3 dir, float angle) override;
  // Where the point heads for (local to its parent, or world space with useGlobalPos).
  platform::Vector3 LookAheadGoal(platform::Vector3 dir, float angle) const;

 private:
  void CheckLimits(platform::Vector2& limits, const char* field);
};

}  // namespace game::camera
