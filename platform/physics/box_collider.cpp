/*
 * Registers the box's fields for reflection and copies them, unscaled, into the shape description
 * that Collider's geometry code reads.
 */
#include "platform/physics/box_collider.h"

namespace platform {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace platform
