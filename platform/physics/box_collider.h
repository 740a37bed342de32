#pragma once
// A box centred at `center` in the object's local space.
#include "platform/physics/collider.h"

namespace platform {

class BoxCollider final : public Collider {
 public:
  Mirrored<Vector3> center;
  Mirrored<Vector3> size = Vector3::One();

  static void Reflect(TypeBuilder<BoxCollider>& t);
  ColliderShape Shape() const override;
};

}  // namespace platform
