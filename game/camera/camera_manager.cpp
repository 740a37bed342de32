/*
 * Switches virtual cameras by turning objects off and on, and animates the gameplay camera's
 * distance and follow target. The distance operations share one tween handle: each kills the
 * running tween before storing its own, and a bounce also records the distance it returns to.
 * Operations look up their level references when called and return quietly if the camera they need
 * is unset.
 */
#include "game/camera/camera_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/camera/camera_target_mover.h"
#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/camera_tweens.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace game::camera {

using player::PlayerController;

void CameraManager::Reflect(platform::TypeBuilder<CameraManager>& t) {
  t.Field("brain", &CameraManager::brain)
      .Field("gameplayCamera", &CameraManager::gameplayCamera)
      .Operation("ActivateGameplayCamera", &CameraManager::ActivateGameplayCamera)
      .Operation("DetachCurrentCamera", &CameraManager::DetachCurrentCamera)
      .Operation("AttachCameraToPlayer", &CameraManager::AttachCameraToPlayer);
}

void CameraManager::OnDestroy() {
  // The tween changes the virtual camera, not this component, so it is ended here explicitly.
  _distanceTween.Kill();
}

CameraManager* CameraManager::Main() {
  platform::Camera* camera = platform::Camera::Main();
  return camera ? camera->GetComponent<CameraManager>() : nullptr;
}

platform::VirtualCamera* CameraManager::ActiveVirtualCamera() const {
  platform::CameraBrain* b = brain.Get();
  return b ? b->ActiveVirtualCamera() : nullptr;
}

void CameraManager::ActivateCamera(platform::VirtualCamera* cameraToActivate, float blendDuration) {
  if (!cameraToActivate) return;
  // Set before the switch below so the brain already has the new time when the active camera
  // changes. Negative, infinite and NaN durations all become 0.
  if (platform::CameraBrain* b = brain.Get())
    b->defaultBlend.time = std::isfinite(blendDuration) ? std::max(0.0f, blendDuration) : 0.0f;
  // Deactivation must come first: if the requested camera is already the active one, it is
  // switched off and on again and ends active. In the reverse order it would end switched off.
  if (platform::VirtualCamera* active = ActiveVirtualCamera()) active->gameObject().SetActive(false);
  cameraToActivate->gameObject().SetActive(true);
}

void CameraManager::ActivateGameplayCamera(float blendDuration) {
  ActivateCamera(gameplayCamera.Get(), blendDuration);
}

bool CameraManager::CheckNumbers(const char* operation, float distance, float time) const {
  if (std::isfinite(distance) && std::isfinite(time)) return true;
  platform::Log::Error(std::string("CameraManager on '") + gameObject().Name() + "': " + operation +
                       " called with a distance or time that is not a number; ignored");
  return false;
}

void CameraManager::SetGameplayCameraDistance(float distance, float time) {
  platform::VirtualCamera* camera = gameplayCamera.Get();
  if (!camera || !CheckNumbers("SetGameplayCameraDistance", distance, time)) return;
  _distanceTween.Kill();
  // Without this, a bounce started during this tween would return to the previous bounce's resting
  // distance.
  _isBouncing = false;
  _distanceTween = platform::DoCameraDistance(*camera, distance, std::max(0.0f, time));
}

void CameraManager::BounceGameplayCameraDistance(float distance, float time) {
  platform::VirtualCamera* camera = gameplayCamera.Get();
  if (!camera || !CheckNumbers("BounceGameplayCameraDistance", distance, time)) return;
  // Read before Kill, while the handle still tells whether a bounce is running. Example: a bounce
  // from 10 to 14 is interrupted at 12; the new one returns to the stored 10, not to 12. The flag
  // stays set after a bounce ends, so IsActive is needed as well.
  const float resting = _isBouncing && _distanceTween.IsActive() ? _restingDistance : camera->cameraDistance;
  _distanceTween.Kill();
  const float half = std::max(0.0f, time) * 0.5f;
  platform::Sequence* bounce = platform::Tweens::NewSequence();
  bounce->SetTarget(camera);
  bounce->Append(platform::DoCameraDistance(*camera, distance, half));
  bounce->Append(platform::DoCameraDistance(*camera, resting, half));
  _distanceTween = bounce;
  _isBouncing = true;
  _restingDistance = resting;
}

void CameraManager::DetachCurrentCamera() {
  if (platform::VirtualCamera* camera = gameplayCamera.Get()) camera->follow.Reset();
}

void CameraManager::AttachCameraToPlayer() {
  platform::VirtualCamera* camera = gameplayCamera.Get();
  if (!camera) return;
  game::flow::GameManager* game = game::flow::GameManager::Instance.Get();
  // The scene search is used only when there is no game manager; a manager that has no player ends
  // the call below.
  PlayerController* player =
      game ? game->Player<PlayerController>() : platform::Engine::Get().FindObjectOfType<PlayerController>();
  if (!player) return;
  auto* mover = dynamic_cast<CameraTargetMover*>(player->CameraBodyTargetMover());
  // A different mover type or an unset target leaves the current follow target unchanged.
  if (platform::Transform* target = mover ? mover->Target() : nullptr) camera->follow.Reset(target);
}

}  // namespace game::camera
