#pragma once
// Private to platform/physics (includes Bullet): Bullet shapes for collider descriptions.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/collider.h"
#include "platform/physics/world_records.h"

namespace platform::detail {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;  // null: the collider overlaps nothing
  std::unique_ptr<MeshData> mesh;
  btTransform offset = btTransform::getIdentity();  // shape pose in the collider transform's (unscaled) frame
};

// Builds `collider`'s shape under `lossyScale`. Bad numbers are logged with the object and field, and give
// an empty shape.
BuiltShape BuildShape(const Collider& collider, const ColliderShape& desc, Vector3 lossyScale);

// Volume of a built shape, for the centre of mass of several colliders.
float ShapeVolume(const ColliderShape& desc, Vector3 lossyScale);

}  // namespace platform::detail
