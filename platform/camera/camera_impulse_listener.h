#pragma once
// On the camera brain's object: adds the shake of every running impulse to the pose the brain places.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {

class CameraImpulseListener : public Component {
 public:
  float gain = 1;

  static void Reflect(TypeBuilder<CameraImpulseListener>& t);
  // Sum of the running impulses at this frame's game time, felt at `at`.
  Vector3 Displacement(Vector3 at) const;
};

}  // namespace platform
