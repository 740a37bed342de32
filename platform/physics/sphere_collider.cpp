/*
 * Registers the sphere's two fields for reflection and describes the sphere, unscaled, for the
 * code that builds its Bullet shape.
 */
#include "platform/physics/sphere_collider.h"

namespace platform {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace platform
