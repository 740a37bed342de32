#pragma once
// What a virtual camera asks of the real one: a pose and a vertical field of view (degrees).
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

struct CameraState {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60;

  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    return {Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
  }
};

}  // namespace platform
