#pragma once
// Switches back to the gameplay camera (with the inherited blendDuration) when a designer-wired event calls
// ActivateCamera(); cameraToActivate is not read.
#include "game/camera/camera_activator_base.h"

namespace game::camera {

class GameplayCameraActivator : public CameraActivatorBase {
 public:
  static void Reflect(platform::TypeBuilder<GameplayCameraActivator>& t) { t.Base<CameraActivatorBase>(); }

  void ActivateCamera() override;
};

}  // namespace game::camera
