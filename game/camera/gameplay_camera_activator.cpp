/*
 * Passes a camera switch to the main camera manager, and does nothing without one.
 */
#include "game/camera/gameplay_camera_activator.h"

#include "game/camera/camera_manager.h"

namespace game::camera {

void GameplayCameraActivator::ActivateCamera() {
  if (CameraManager* cameras = CameraManager::Main()) cameras->ActivateGameplayCamera(blendDuration);
}

}  // namespace game::camera
