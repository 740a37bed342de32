#pragma once
// The result of a ray or sphere cast.
#include "platform/math/vector.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;       // world position of the hit (on the surface)
  Vector3 normal;      // surface normal at the hit, facing the caster
  float distance = 0;  // from the origin along the direction, in world units
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  Transform* transform = nullptr;  // the body's transform, or the collider's when it has no body
};

}  // namespace platform
