/*
 * Lowers a wall once both of its holders have been dropped, in either order. Each holder operation
 * starts that holder's tween, sets its flag and then tries DropBridge, which does nothing until
 * both flags are set. The flags are set when a movement starts, not when it ends, so the wall
 * begins to fall while the second holder is still moving.
 */
#include "game/destructibles/metalic_wall_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::destructibles {

void MetalicWallController::Reflect(platform::TypeBuilder<MetalicWallController>& t) {
  t.Field("rotatable", &MetalicWallController::rotatable)
      .Field("targetRotation", &MetalicWallController::targetRotation)
      .Field("dropDuration", &MetalicWallController::dropDuration)
      .Field("dropCurve", &MetalicWallController::dropCurve)
      .Field("holdersDropDuration", &MetalicWallController::holdersDropDuration)
      .Field("leftHolder", &MetalicWallController::leftHolder)
      .Field("rightHolder", &MetalicWallController::rightHolder)
      .Field("leftHolderDropOffset", &MetalicWallController::leftHolderDropOffset)
      .Field("rightHolderDropOffset", &MetalicWallController::rightHolderDropOffset)
      .Field("holdersDropCurve", &MetalicWallController::holdersDropCurve)
      .Operation("DropLeftHolder", &MetalicWallController::DropLeftHolder)
      .Operation("DropRightHolder", &MetalicWallController::DropRightHolder)
      .Operation("DropBridge", &MetalicWallController::DropBridge);
}

void MetalicWallController::DropHolder(platform::Transform* holder, platform::Vector3 offset, bool& down) {
  // A holder drops once; a second call would push it further down.
  if (holder && !down) {
    // The offset is subtracted, so positive values move the holder down: from a local height of 3,
    // an offset of 2 ends at 1.
    platform::Tweens::LocalMove(*holder, holder->LocalPosition() - offset, holdersDropDuration)
        ->SetEase(holdersDropCurve)
        ->SetTarget(&holder->gameObject());
  }
  // Set even when the holder is none, so a wall with a missing holder can still fall.
  down = true;
  DropBridge();
}

void MetalicWallController::DropLeftHolder() {
  DropHolder(leftHolder.Get(), leftHolderDropOffset, _leftDown);
}

void MetalicWallController::DropRightHolder() {
  DropHolder(rightHolder.Get(), rightHolderDropOffset, _rightDown);
}

void MetalicWallController::DropBridge() {
  // Also covers direct calls: too early does nothing, and after the fall has begun a repeat does
  // not start a second tween.
  if (!_leftDown || !_rightDown || _fallen) return;
  // Set before the wall is looked up, so a missing wall uses up the one fall and no trace is
  // recorded.
  _fallen = true;
  platform::Transform* wall = rotatable.Get();
  if (!wall) return;
  platform::Tweens::LocalRotate(*wall, platform::Quaternion::Euler(targetRotation), dropDuration)
      ->SetEase(dropCurve)
      ->SetTarget(&wall->gameObject());
  // Marks the start of the fall; the rotation still has dropDuration to run.
  platform::Trace::Emit("BridgeDropped", {{"object", gameObject().Name()}});
}

}  // namespace game::destructibles
