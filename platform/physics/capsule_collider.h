#pragma once
// A capsule along a local axis; `height` is end to end, caps included (never less than 2 * radius).
#include "platform/physics/collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
 public:
  Mirrored<Vector3> center;
  Mirrored<float> radius = 0.5f;
  Mirrored<float> height = 2;
  Mirrored<int> direction = 1;  // 0 = x, 1 = y, 2 = z

  static void Reflect(TypeBuilder<CapsuleCollider>& t);
  ColliderShape Shape() const override;
};

}  // namespace platform
