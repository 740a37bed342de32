/*
 * Runs the end of a level: opening the door, capturing the player, then closing the door, lifting
 * and reporting the win. _isEnabled decides whether the trigger reacts, while _isFinished latches
 * on the first accepted player and is not cleared again. _doorTween holds first the opening tween
 * and later the whole closing ride, so whatever kills it must know which phase is running.
 */
#include "game/interactables/finish_chunk_controller.h"

#include "game/camera/camera_manager.h"
#include "game/capture/collider_listener.h"
#include "game/missions/mission_manager.h"
#include "game/player/player_controller.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::interactables {

void FinishChunkController::Reflect(platform::TypeBuilder<FinishChunkController>& t) {
  t.Field("isOpenByDefault", &FinishChunkController::isOpenByDefault)
      .Field("finishTrigger", &FinishChunkController::finishTrigger)
      .Field("activationStuff", &FinishChunkController::activationStuff)
      .Field("playerContainer", &FinishChunkController::playerContainer)
      .Field("elevator", &FinishChunkController::elevator)
      .Field("elevatorMoveDuration", &FinishChunkController::elevatorMoveDuration)
      .Field("elevatorUpValue", &FinishChunkController::elevatorUpValue)
      .Field("door", &FinishChunkController::door)
      .Field("doorOpenDuration", &FinishChunkController::doorOpenDuration)
      .Field("doorCloseDuration", &FinishChunkController::doorCloseDuration)
      .Field("doorOpenAngleMultiplier", &FinishChunkController::doorOpenAngleMultiplier)
      .Operation("EnableFinish", &FinishChunkController::EnableFinish)
      .Operation("DisableFinish", &FinishChunkController::DisableFinish);
}

void FinishChunkController::Awake() {
  // Read before Start, where EnableFinish may already turn the door; both opening and closing are
  // computed from this pose.
  if (platform::Transform* d = door.Get()) _doorClosedRotation = d->LocalRotation();
  if (game::capture::ColliderListener* trigger = finishTrigger.Get()) {
    trigger->OnTriggerEnterEvent.Add(this, &FinishChunkController::OnFinishEnter);
    // A player already standing inside when the finish is enabled is taken too.
    trigger->OnTriggerStayEvent.Add(this, &FinishChunkController::OnFinishEnter);
    // Kept apart from the finishTrigger field so that OnDestroy unsubscribes from the very
    // listener used here, even if the field is changed meanwhile.
    _subscribedTrigger.Reset(trigger);
  }
}

void FinishChunkController::Start() {
  if (isOpenByDefault) EnableFinish();
}

void FinishChunkController::OnDestroy() {
  if (game::capture::ColliderListener* trigger = _subscribedTrigger.Get()) {
    trigger->OnTriggerEnterEvent.Remove(this, &FinishChunkController::OnFinishEnter);
    trigger->OnTriggerStayEvent.Remove(this, &FinishChunkController::OnFinishEnter);
  }
  _subscribedTrigger.Reset();
}

void FinishChunkController::EnableFinish() {
  _isEnabled = true;
  if (platform::GameObject* stuff = activationStuff.Get()) stuff->SetActive(true);
  // After the finish _doorTween is the closing ride; going on would kill it, and with it the
  // callback that completes the level.
  if (_isFinished) return;
  platform::Transform* d = door.Get();
  if (!d) return;
  // From the closed pose, so enabling twice opens the door as far as once.
  const platform::Vector3 closed = _doorClosedRotation.EulerAngles();
  _doorTween.Kill();
  // The multiplier is added to the closed angle, not multiplied: a closed x of 10 with a value of
  // 90 opens to 100.
  _doorTween =
      platform::Tweens::LocalRotateEuler(
          *d, platform::Vector3(closed.x + doorOpenAngleMultiplier, closed.y, closed.z), doorOpenDuration)
          ->SetTarget(&gameObject());
}

void FinishChunkController::DisableFinish() {
  // The door stays as it is, and a ride already under way continues; just new players are ignored.
  _isEnabled = false;
  if (platform::GameObject* stuff = activationStuff.Get()) stuff->SetActive(false);
}

void FinishChunkController::OnFinishEnter(platform::Collider& other) {
  if (!_isEnabled || _isFinished) return;
  auto* player = other.gameObject().GetComponent<game::player::PlayerController>();
  if (!player) return;
  // Set before anything else happens, because the stay event keeps calling this method while the
  // player stands inside.
  _isFinished = true;
  platform::Trace::Emit("FinishReached", {{"finish", gameObject().Name()}});
  player->OnPlayerFinishedLevel();
  if (platform::Transform* container = playerContainer.Get()) player->transform().SetParent(container, true);
  // The live camera stops following, so it does not travel up with the player.
  if (auto* cameras = game::camera::CameraManager::Main())
    if (platform::VirtualCamera* live = cameras->ActiveVirtualCamera()) live->follow.Reset();
  CloseDoorAndLift();
}

void FinishChunkController::CloseDoorAndLift() {
  // An opening still in progress would otherwise fight the closing rotation over the same door.
  _doorTween.Kill();
  platform::Sequence* ride = platform::Tweens::NewSequence();
  // Back to the pose the door had at creation: its own angles, whatever they were.
  if (platform::Transform* d = door.Get())
    ride->Append(platform::Tweens::LocalRotate(*d, _doorClosedRotation, doorCloseDuration));
  // The height is relative to where the lift stands now: a local y of 2 with elevatorUpValue 5
  // ends at 7.
  if (platform::Transform* lift = elevator.Get())
    ride->Append(
        platform::Tweens::LocalMoveY(*lift, lift->LocalPosition().y + elevatorUpValue, elevatorMoveDuration));
  // Appended last, so it runs after both movements: 0.5 s of door plus 1 s of lift with the
  // defaults. A missing door or lift just shortens the sequence, and the level is still completed.
  ride->AppendCallback([] {
    if (game::flow::GameManager* gm = game::missions::MissionManager::FindGameManager()) gm->LevelComplete();
  });
  ride->SetTarget(&gameObject());
  // Replaces the opening tween in the handle, which is why EnableFinish must leave it alone from
  // here on.
  _doorTween = ride;
}

}  // namespace game::interactables
