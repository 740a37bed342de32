#pragma once
// Activates its cameraToActivate over blendDuration when a designer-wired event calls ActivateCamera().
#include "game/camera/camera_activator_base.h"

namespace game::camera {

class CameraActivator : public CameraActivatorBase {
 public:
  static void Reflect(platform::TypeBuilder<CameraActivator>& t) { t.Base<CameraActivatorBase>(); }
};

}  // namespace game::camera
