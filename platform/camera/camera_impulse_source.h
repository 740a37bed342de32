#pragma once
// Sends camera-shake impulses: a damped oscillation along a velocity, fading to nothing over `duration`,
// felt by every impulse listener (weaker with distance when dissipationDistance is set).
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {

struct CameraImpulse {
  double startTime = 0;  // game time
  Vector3 velocity;      // direction and strength of the shake, world units
  Vector3 position;      // where it came from
  float duration = 0.5f;
  float frequency = 12;  // oscillations per second
  float dissipationDistance = 0;

  // World displacement at game time `now` for a listener at `at`; zero outside the impulse's life.
  Vector3 Displacement(double now, Vector3 at) const;
  bool Over(double now) const { return now - startTime >= duration; }
};

class CameraImpulseSource : public Component {
 public:
  Vector3 defaultVelocity{0, -1, 0};
  float amplitudeGain = 1;
  float frequency = 12;
  float duration = 0.5f;
  float dissipationDistance = 0;  // 0 = felt everywhere at full strength

  static void Reflect(TypeBuilder<CameraImpulseSource>& t);

  void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
  // defaultVelocity scaled by `force`.
  void GenerateImpulseWithForce(float force) { GenerateImpulse(defaultVelocity * force); }
  void GenerateImpulse(Vector3 velocity);
};

}  // namespace platform
