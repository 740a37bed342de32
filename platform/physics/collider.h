#pragma once
// Base of every collision shape. A collider belongs to the body of the nearest ancestor (itself included)
// that has an enabled Rigidbody; without one it is static. Shapes follow the transform's scale; a zero scale
// on any axis makes a collider overlap nothing. Disabling a collider (or deactivating its object) removes it
// from the world at once and ends its overlaps without exit callbacks.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/mirrored.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/physics/bounds.h"

namespace platform {

class Rigidbody;
namespace detail {
class PhysicsWorldImpl;
struct ColliderRec;
}  // namespace detail

enum class ColliderShapeKind { Box, Sphere, Capsule, Mesh };

// A collider's shape in its own transform's space, before scale.
struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 center;
  Vector3 size = Vector3::One();  // box
  float radius = 0.5f;            // sphere, capsule
  float height = 2;               // capsule, end to end
  int direction = 1;              // capsule axis: 0 = x, 1 = y, 2 = z
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  // Level data. A trigger reports overlaps and never pushes.
  Mirrored<bool> isTrigger = false;

  static void Reflect(TypeBuilder<Collider>& t);

  void OnEnable() override;
  void OnDisable() override;

  bool IsTrigger() const { return isTrigger; }
  void SetTrigger(bool trigger);
  // The body this collider moves with, or null when static.
  Rigidbody* AttachedRigidbody() const;

  // World-space box around the shape; empty (zero extents at the collider's position) while disabled.
  platform::Bounds Bounds() const;
  // The point of the shape nearest to `position` (the position itself when inside). Mesh colliders answer
  // with their bounds.
  Vector3 ClosestPoint(Vector3 position) const;
  Vector3 ClosestPointOnBounds(Vector3 position) const { return Bounds().ClosestPoint(position); }

  virtual ColliderShape Shape() const = 0;
  // Characters are colliders that the simulation never moves.
  virtual bool IsCharacterController() const { return false; }
  // Bounds and nearest point computed for any pose, e.g. a copy not in the world.
  platform::Bounds BoundsAt(Vector3 position, Quaternion rotation, Vector3 lossyScale) const;
  Vector3 ClosestPointAt(Vector3 position, Quaternion rotation, Vector3 lossyScale, Vector3 query) const;

 protected:
  // Mesh colliders override: world-independent local bounds of their vertices.
  virtual bool LocalMeshBounds(Vector3& lo, Vector3& hi) const;
  detail::PhysicsWorldImpl* World() const { return physics_; }
  int WorldSlot() const { return slot_; }

 private:
  friend class detail::PhysicsWorldImpl;
  detail::PhysicsWorldImpl* physics_ = nullptr;
  int slot_ = -1;
};

}  // namespace platform
