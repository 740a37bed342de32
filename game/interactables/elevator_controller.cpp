/*
 * Moves a platform between the local position it had in Awake and targetPosition, taking the
 * player along as a child transform. Both public move requests check their limits and then go
 * through Ride, whose tween callbacks switch cameras, attach and detach the player and fire the
 * events. _isMoving spans the time from the request to the arrival and blocks overlapping rides.
 * EnableCompleteState skips the journey and puts the platform straight at its target.
 */
#include "game/interactables/elevator_controller.h"

#include "game/camera/camera_activator_base.h"
#include "game/capture/collider_listener.h"
#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::interactables {

void ElevatorController::Reflect(platform::TypeBuilder<ElevatorController>& t) {
  // The strings are the registered names and can differ from the members: playground is registered
  // as "Playground".
  t.Field("onMoveStart", &ElevatorController::onMoveStart)
      .Field("onMoveEnd", &ElevatorController::onMoveEnd)
      .Field("onLoadComplete", &ElevatorController::onLoadComplete)
      .Field("elevatorCameraActivator", &ElevatorController::elevatorCameraActivator)
      .Field("gamePlayCameraActivator", &ElevatorController::gamePlayCameraActivator)
      .Field("duration", &ElevatorController::duration)
      .Field("targetPosition", &ElevatorController::targetPosition)
      .Field("colliderListener", &ElevatorController::colliderListener)
      .Field("exitTrigger", &ElevatorController::exitTrigger)
      .Field("disableToTargetPosMovingAfterFirstToTargetPosMove",
             &ElevatorController::disableToTargetPosMovingAfterFirstToTargetPosMove)
      .Field("disableToDefaultPosMovingAfterFirstToDefaultPosMove",
             &ElevatorController::disableToDefaultPosMovingAfterFirstToDefaultPosMove)
      .Field("autoGameplayCameraSwitch", &ElevatorController::autoGameplayCameraSwitch)
      .Field("Playground", &ElevatorController::playground)
      .Operation("MoveElevatorToTargetPosition", &ElevatorController::MoveElevatorToTargetPosition)
      .Operation("MoveElevatorToDefaultPosition", &ElevatorController::MoveElevatorToDefaultPosition)
      .Operation("EnableCompleteState", &ElevatorController::EnableCompleteState);
}

void ElevatorController::Awake() {
  // Has to be read before the first ride, since this is where MoveElevatorToDefaultPosition
  // returns to.
  _defaultPosition = transform().LocalPosition();
}

void ElevatorController::OnDestroy() {
  // The player must not go down with the platform.
  ReleasePlayer();
}

void ElevatorController::MoveElevatorToTargetPosition() {
  if (disableToTargetPosMovingAfterFirstToTargetPosMove && _firstMoveToTargetPosExist) return;
  // Checked before the flag below is set, so a request ignored during a ride does not use up the
  // single permitted one. For example, a call for the target during the ride back leaves a still
  // unused first move available.
  if (_isMoving) return;
  _firstMoveToTargetPosExist = true;
  Ride(targetPosition);
}

void ElevatorController::MoveElevatorToDefaultPosition() {
  if (disableToDefaultPosMovingAfterFirstToDefaultPosMove && _firstMoveToDefaultPosExist) return;
  if (_isMoving) return;
  _firstMoveToDefaultPosExist = true;
  Ride(_defaultPosition);
}

void ElevatorController::Ride(platform::Vector3 to) {
  // Marked at once: a tween starts only at the next update, and a second request in between would start a
  // second ride.
  _isMoving = true;
  _moveTween = platform::Tweens::LocalMove(transform(), to, duration)
                   ->SetTarget(&gameObject())
                   ->OnStart([this] {
                     if (auto* camera = elevatorCameraActivator.Get()) camera->ActivateCamera();
                     // Attached when the tween starts, not when the ride is requested, and before
                     // onMoveStart, so listeners find the player already on board.
                     TakePlayer();
                     onMoveStart.Invoke();
                   })
                   ->OnComplete([this] {
                     // Cleared before onMoveEnd fires, so a listener there can request the ride
                     // back without being turned away as overlapping.
                     _isMoving = false;
                     if (autoGameplayCameraSwitch)
                       if (auto* camera = gamePlayCameraActivator.Get()) camera->ActivateCamera();
                     ReleasePlayer();
                     platform::Trace::Emit("ElevatorArrived", {{"elevator", gameObject().Name()}});
                     onMoveEnd.Invoke();
                   });
}

void ElevatorController::TakePlayer() {
  auto* gm = game::flow::GameManager::Instance.Get();
  auto* player = gm ? gm->Player<game::player::PlayerController>() : nullptr;
  if (!player) return;
  player->transform().SetParent(&transform(), true);
  // Remembered here so that ReleasePlayer needs no GameManager, which matters when it runs from
  // OnDestroy.
  _passenger.Reset(&player->transform());
}

void ElevatorController::ReleasePlayer() {
  platform::Transform* player = _passenger.Get();
  // Emptied whatever the parent check decides, so a second release finds null and does nothing.
  _passenger.Reset();
  // Only while it still rides here: something else may have taken it since (a finish elevator).
  if (player && player->Parent() == &transform()) player->SetParent(nullptr, true);
}

void ElevatorController::EnableCompleteState() {
  // The move events lose their listeners, so a restored stage does not replay their effects;
  // onLoadComplete keeps its own and is fired at the end.
  onMoveStart = platform::EventList<>();
  onMoveStart.RemoveAllListeners();
  onMoveEnd = platform::EventList<>();
  onMoveEnd.RemoveAllListeners();
  if (_isMoving) {
    // The tween has to stop before the position is set below, or it would go on moving the
    // platform. The flag and the passenger are then cleaned up by hand. If the ride was requested
    // but had not started, there is no passenger and the release does nothing.
    _moveTween.Kill();
    _isMoving = false;
    ReleasePlayer();
  }
  if (game::capture::ColliderListener* listener = colliderListener.Get())
    listener->gameObject().SetActive(false);
  transform().SetLocalPosition(targetPosition);
  onLoadComplete.Invoke();
}

}  // namespace game::interactables
