/*
 * Registers the blend time, camera and activation call with the type registry, and forwards
 * activation to the main camera's manager. Without a main camera or a manager on it, the call does
 * nothing.
 */
#include "game/camera/camera_activator_base.h"

#include "game/camera/camera_manager.h"
#include "platform/camera/virtual_camera.h"

namespace game::camera {

void CameraActivatorBase::Reflect(platform::TypeBuilder<CameraActivatorBase>& t) {
  t.Field("blendDuration", &CameraActivatorBase::blendDuration)
      .Field("cameraToActivate", &CameraActivatorBase::cameraToActivate)
      .Operation("ActivateCamera", &CameraActivatorBase::ActivateCamera);
}

void CameraActivatorBase::ActivateCamera() {
  if (CameraManager* cameras = CameraManager::Main())
    cameras->ActivateCamera(cameraToActivate.Get(), blendDuration);
}

}  // namespace game::camera
