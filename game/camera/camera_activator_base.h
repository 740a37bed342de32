#pragma once
// Activates a virtual camera through the main camera's CameraManager when a designer-wired event calls
// ActivateCamera(). CameraActivator is this base as it is; GameplayCameraActivator switches back to the
// gameplay camera instead.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class VirtualCamera;
}

namespace game::camera {

class CameraActivatorBase : public platform::Component {
 public:
  float blendDuration = 0;                                  // level data, seconds
  platform::Ref<platform::VirtualCamera> cameraToActivate;  // level data

  static void Reflect(platform::TypeBuilder<CameraActivatorBase>& t);

  virtual void ActivateCamera();
};

}  // namespace game::camera
