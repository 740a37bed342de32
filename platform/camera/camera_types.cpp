/*
 * Adds the camera components to the global type registry, once, after the render types.
 */
#include "platform/camera/camera_types.h"

#include "platform/camera/camera_brain.h"
#include "platform/camera/camera_impulse_listener.h"
#include "platform/camera/camera_impulse_source.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_types.h"

namespace platform {

void RegisterCameraTypes() {
  // This function's own address is the key, so a repeated call returns before it adds any type
  // again.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterCameraTypes)) return;
  RegisterRenderTypes();
  auto& r = TypeRegistry::Global();
  r.Add<VirtualCamera>("VirtualCamera");
  r.Add<CameraBrain>("CameraBrain");
  r.Add<CameraImpulseSource>("CameraImpulseSource");
  r.Add<CameraImpulseListener>("CameraImpulseListener");
}

}  // namespace platform
