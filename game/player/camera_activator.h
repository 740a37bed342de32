#pragma once
// Activates its cameraToActivate over blendDuration when a designer-wired event calls ActivateCamera().
#include "game/player/camera_activator_base.h"

namespace game::player {

class CameraActivator : public CameraActivatorBase {
 public:
  static void Reflect(platform::TypeBuilder<CameraActivator>& t) { t.Base<CameraActivatorBase>(); }
};

}  // namespace game::player
