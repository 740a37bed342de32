/*
 * Scales the camera system's summed impulses by this component's gain, on game time because that
 * is the clock impulses are stamped with.
 */
#include "platform/camera/camera_impulse_listener.h"

#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace platform {

void CameraImpulseListener::Reflect(TypeBuilder<CameraImpulseListener>& t) {
  t.Field("gain", &CameraImpulseListener::gain);
}

Vector3 CameraImpulseListener::Displacement(Vector3 at) const {
  const CameraSystem* system = Engine::Get().FindService<CameraSystem>();
  if (!system) return Vector3::Zero();
  // A NaN or infinite gain counts as 1.
  return system->ImpulseDisplacement(Time::GameTime(), at) * (std::isfinite(gain) ? gain : 1.0f);
}

}  // namespace platform
