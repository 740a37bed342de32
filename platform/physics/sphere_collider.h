#pragma once
// A sphere; under a non-uniform scale the largest axis scales the radius.
#include "platform/physics/collider.h"

namespace platform {

class SphereCollider final : public Collider {
 public:
  Mirrored<Vector3> center;
  Mirrored<float> radius = 0.5f;

  static void Reflect(TypeBuilder<SphereCollider>& t);
  ColliderShape Shape() const override;
};

}  // namespace platform
