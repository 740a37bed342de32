/*
 * Blends to the main camera manager's gameplay camera over blendDuration, or does nothing without
 * a manager.
 */
#include "game/player/gameplay_camera_activator.h"

#include "game/player/camera_manager.h"

namespace game::player {

void GameplayCameraActivator::ActivateCamera() {
  if (CameraManager* cameras = CameraManager::Main()) cameras->ActivateGameplayCamera(blendDuration);
}

}  // namespace game::player
