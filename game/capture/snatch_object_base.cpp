/*
 * Lets a capture advance only while the player is within reach, and turns a finished one into
 * tearing loose. TryCapture asks the player controller before each base step; Capture runs the
 * base first and then Snatch, whose isSnatched flag makes later TryCapture calls return at once.
 */
#include "game/capture/snatch_object_base.h"

#include "game/capture/capture_player.h"
#include "game/player/player_controller.h"
#include "platform/physics/rigidbody.h"

namespace game::capture {

void SnatchObjectBase::Reflect(platform::TypeBuilder<SnatchObjectBase>& t) {
  t.Base<CaptureObjectBase>()
      .Field("snatchForce", &SnatchObjectBase::snatchForce)
      .Operation("Snatch", &SnatchObjectBase::Snatch);
}

void SnatchObjectBase::TryCapture(float captureSpeed) {
  if (!isSnatchAble || isSnatched) return;
  isSnatchStarted = TryApproachPlayer();
  if (isSnatchStarted) CaptureObjectBase::TryCapture(captureSpeed);
}

void SnatchObjectBase::Capture() {
  CaptureObjectBase::Capture();
  Snatch();
}

void SnatchObjectBase::Snatch() {
  if (platform::Rigidbody* body = pushableRigidbody.Get()) {
    body->isKinematic = false;
    // The force grows with the distance: a player 3 units away and a snatchForce of 2 give 6.
    body->AddForce((PlayerPosition() - transform().Position()) * snatchForce, platform::ForceMode::Force);
  }
  isCanCapture = false;
  isSnatchStarted = false;
  isSnatched = true;
}

bool SnatchObjectBase::TryApproachPlayer() {
  game::player::PlayerController* player = ScenePlayer();
  return player && player->TryApproachSnatchAble(transform());
}

platform::Vector3 SnatchObjectBase::PlayerPosition() const {
  game::player::PlayerController* player = ScenePlayer();
  return player ? player->transform().Position() : transform().Position();
}

}  // namespace game::capture
