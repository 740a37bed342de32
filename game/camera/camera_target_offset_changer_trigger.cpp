/*
 * Turns the player's forward direction, and with it the camera or the look-ahead offsets, by one
 * shared rotation and duration. The checks on entry come first and leave everything unchanged if
 * one fails. The forward tween then starts in either case, before the handler picks the camera or
 * the offsets.
 */
#include "game/camera/camera_target_offset_changer_trigger.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/camera/camera_manager.h"
#include "game/camera/camera_target_mover.h"
#include "game/player/player_controller.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

namespace game::camera {

using player::PlayerController;

using platform::Quaternion;
using platform::Vector3;

void CameraTargetOffsetChangerTrigger::Reflect(platform::TypeBuilder<CameraTargetOffsetChangerTrigger>& t) {
  t.Field("targetVector", &CameraTargetOffsetChangerTrigger::targetVector)
      .Field("angleToRotateOffset", &CameraTargetOffsetChangerTrigger::angleToRotateOffset)
      .Field("timeChange", &CameraTargetOffsetChangerTrigger::timeChange)
      .Field("key", &CameraTargetOffsetChangerTrigger::key)
      .Field("rotateCamera", &CameraTargetOffsetChangerTrigger::rotateCamera);
}

void CameraTargetOffsetChangerTrigger::OnTriggerEnter(platform::Collider& other) {
  PlayerController* player = other.gameObject().GetComponent<PlayerController>();
  if (!player) return;
  // The comparison uses the player's current direction, so it must run before the tween below
  // starts changing that value.
  if (!platform::Vector3::Approximately(targetVector, player->forwardMovementDirection)) return;
  if (!std::isfinite(angleToRotateOffset) || !std::isfinite(timeChange)) {
    platform::Log::Error("CameraTargetOffsetChangerTrigger on '" + gameObject().Name() +
                         "': angleToRotateOffset or timeChange is not a number; the trigger is ignored");
    return;
  }
  const Quaternion turn = Quaternion::AngleAxis(angleToRotateOffset, Vector3::Up());
  // A negative time counts as 0.
  const float time = std::max(0.0f, timeChange);

  // The end value is fixed here from the direction at entry: (0, 0, 1) with an angle of 180 ends
  // at (0, 0, -1).
  platform::Tweens::To(&player->forwardMovementDirection, turn * player->forwardMovementDirection, time)
      ->SetTarget(player);

  if (rotateCamera) {
    CameraManager* cameras = CameraManager::Main();
    if (platform::VirtualCamera* active = cameras ? cameras->ActiveVirtualCamera() : nullptr)
      platform::Tweens::RotateBy(active->transform(), angleToRotateOffset, Vector3::Up(), time,
                                 platform::Space::Self);
    // Returns even when no active camera was found, so the offsets are never turned in this mode.
    // In the other mode each mover with the same key gets its own tween; -1 is compared like any
    // other key, so a trigger and movers left at their defaults match.
    return;
  }
  // The player's second mover sits on a child object (content references name objects, not components).
  for (CameraTargetMover* mover : other.gameObject().GetComponentsInChildren<CameraTargetMover>(true))
    if (mover->key == key)
      platform::Tweens::To(&mover->targetOffset, turn * mover->targetOffset, time)->SetTarget(mover);
}

}  // namespace game::camera
