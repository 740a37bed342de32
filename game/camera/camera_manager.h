#pragma once
// On the main camera: switches the active virtual camera with a chosen blend time, attaches the gameplay
// camera to the player's body target or detaches it, and tweens or bounces the gameplay camera's framing
// distance (the throw's zoom out and back). Other parts find it with CameraManager::Main().
//
// Distance tweens: one at a time. A new distance tween or bounce replaces the running one; a bounce that
// starts while an earlier bounce is still under way returns to where the earlier one would have, so quick
// throws in a row never leave the camera zoomed out.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class CameraBrain;
class VirtualCamera;
}  // namespace platform

namespace game::camera {

class CameraManager : public platform::Component {
 public:
  platform::Ref<platform::CameraBrain> brain;             // level data: the brain on the real camera
  platform::Ref<platform::VirtualCamera> gameplayCamera;  // level data: the camera used during play

  static void Reflect(platform::TypeBuilder<CameraManager>& t);

  void OnDestroy() override;

  // The manager on the main camera, or null.
  static CameraManager* Main();

  // The brain's default blend becomes `blendDuration` seconds; the active virtual camera's object is
  // deactivated and that of `cameraToActivate` activated. Nothing happens without a camera to activate.
  void ActivateCamera(platform::VirtualCamera* cameraToActivate, float blendDuration);
  void ActivateGameplayCamera(float blendDuration);
  // The framing distance goes from its current value to `distance` over `time` seconds.
  void SetGameplayCameraDistance(float distance, float time);
  // Out to `distance` in the first half of `time`, back to the resting distance in the second.
  void BounceGameplayCameraDistance(float distance, float time);
  // The gameplay camera stops following anything.
  void DetachCurrentCamera();
  // The gameplay camera follows the target of the player's body target mover.
  void AttachCameraToPlayer();

  // The virtual camera the brain shows, or null.
  platform::VirtualCamera* ActiveVirtualCamera() const;
  bool IsDistanceTweening() const { return _distanceTween.IsActive(); }

 private:
  bool CheckNumbers(const char* operation, float distance, float time) const;

  platform::TweenHandle _distanceTween;
  bool _isBouncing = false;
  float _restingDistance = 0;  // where the running bounce returns to
};

}  // namespace game::camera
