#pragma once
// A half-line: origin and unit direction.
#include "platform/math/vector.h"

namespace platform {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();

  constexpr Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
