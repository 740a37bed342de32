/*
 * Turns a subtree's colliders into build geometry for the navigation mesh. Each collider passes a
 * series of filters, then its local shape is converted to world space by kind and appended to the
 * output. Scale is applied here for boxes, spheres and capsules, while meshes hand over their
 * matrix.
 */
#include "platform/navigation/collider_sources.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {
// Walks up to the nearest enabled body, as the physics world does; a static collider has none or a
// kinematic one. Asked directly so that a build does not depend on the world having seen the collider.
bool OnMovingBody(const Collider& c) {
  // The first enabled body decides: a kinematic body below a moving one counts as static. The walk
  // continues past the build root.
  for (const Transform* t = &c.transform(); t; t = t->Parent())
    if (const Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->Enabled())
      return !rb->isKinematic;
  return false;
}

// Checks the collider's object and its parents up to and including the root; anything above the
// root is ignored.
bool UnderAgentOrObstacle(const Collider& c, const GameObject& root) {
  for (const Transform* t = &c.transform(); t; t = t->Parent()) {
    const GameObject& go = t->gameObject();
    if (go.GetComponent<NavMeshAgent>() || go.GetComponent<NavMeshObstacle>()) return true;
    if (&go == &root) break;
  }
  return false;
}

float MaxAbs(float a, float b) {
  return std::fmax(std::fabs(a), std::fabs(b));
}
}  // namespace

void AddColliderSources(const GameObject& root, int layerMask, NavMeshBuildSources& out) {
  std::vector<Collider*> colliders;
  root.GetComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (!c->Enabled() || c->IsTrigger() || c->IsCharacterController()) continue;
    // Layer 3 tests bit 8, so a mask of 9 accepts layers 0 and 3.
    if (!(layerMask & (1 << c->gameObject().Layer()))) continue;
    if (OnMovingBody(*c) || UnderAgentOrObstacle(*c, root)) continue;
    const Transform& t = c->transform();
    const Vector3 s = t.LossyScale();
    const Quaternion q = t.Rotation();
    const ColliderShape shape = c->Shape();
    switch (shape.kind) {
      case ColliderShapeKind::Box: {
        Vector3 half{std::fabs(shape.size.x * s.x) * 0.5f, std::fabs(shape.size.y * s.y) * 0.5f,
                     std::fabs(shape.size.z * s.z) * 0.5f};
        // A flat box (zero height) can still be a floor, but one without width or depth has no top
        // surface.
        if (half.x > 0 && half.y >= 0 && half.z > 0) out.AddBox(t.TransformPoint(shape.center), half, q);
        break;
      }
      // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 at
      // scale (1, 2, -3) becomes 1.5.
      case ColliderShapeKind::Sphere:
        out.AddSphere(t.TransformPoint(shape.center),
                      std::fabs(shape.radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
        break;
      case ColliderShapeKind::Capsule: {
        const int axis = mathf::Clamp(shape.direction, 0, 2);
        Vector3 local;
        local[axis] = 1;
        // Only the two axes across the capsule widen it; the one along it stretches the height.
        // Direction 1, radius 0.5, height 2 at scale (2, 3, 1) gives radius 1 and height 6.
        const float radiusScale =
            axis == 0 ? MaxAbs(s.y, s.z) : (axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y));
        out.AddCapsule(t.TransformPoint(shape.center), q * local, std::fabs(shape.radius) * radiusScale,
                       std::fabs(shape.height * s[axis]));
        break;
      }
      case ColliderShapeKind::Mesh:
        if (const auto* m = dynamic_cast<const MeshCollider*>(c))
          out.AddMesh(m->vertices, m->triangles, t.LocalToWorldMatrix());
        break;
    }
  }
}

}  // namespace platform
