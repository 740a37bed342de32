#pragma once

namespace platform {

// Registers VirtualCamera, CameraBrain, CameraImpulseSource and CameraImpulseListener (and the render types
// they work with); idempotent.
void RegisterCameraTypes();

}  // namespace platform
