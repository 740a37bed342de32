/*
 * Turns a collider's description and its transform's scale into a Bullet shape plus the offset of
 * its centre. The scale is worked into the dimensions themselves, so the shape needs no scaling
 * afterwards. Input that cannot make a shape yields a result whose shape is null; bad values are
 * logged as well, while a vanishing scale or radius is passed over silently. ShapeVolume() applies
 * the same scaling rules to plain numbers without building anything.
 */
#include "platform/physics/shape_factory.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/mesh_collider.h"

namespace platform::detail {

namespace {

// Below this a scaled axis counts as zero: the collider overlaps nothing.
constexpr float kMinScale = 1e-6f;
// Bullet's convex shapes need some thickness; thinner boxes (a flat floor) keep this much.
constexpr float kMinHalfExtent = 0.0005f;

// Names the collider in a log message when TypeName() is empty. The controller test comes first
// because a controller also has a shape kind and would be named after that.
const char* KindName(const Collider& c) {
  if (c.IsCharacterController()) return "CharacterController";
  switch (c.Shape().kind) {
    case ColliderShapeKind::Box:
      return "BoxCollider";
    case ColliderShapeKind::Sphere:
      return "SphereCollider";
    case ColliderShapeKind::Capsule:
      return "CapsuleCollider";
    case ColliderShapeKind::Mesh:
      return "MeshCollider";
  }
  return "Collider";
}

// The message promises that the collider overlaps nothing, so callers must return without a shape
// after it.
void Report(const Collider& c, const char* field, const std::string& message) {
  std::string type(c.TypeName().empty() ? KindName(c) : c.TypeName());
  Log::Error(type + " on '" + c.gameObject().Name() + "', field '" + field + "': " + message +
             "; the collider overlaps nothing");
}

Vector3 Abs(Vector3 v) {
  return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// The larger scale of the two axes across the given one: (2,3,4) with axis 1 gives 4. It keeps a
// capsule's cross-section round under uneven scale.
float MaxOther(Vector3 s, int axis) {
  return axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
}

std::unique_ptr<btCollisionShape> BuildMesh(const MeshCollider& m, Vector3 scale, BuiltShape& out) {
  const auto& v = m.vertices;
  const auto& t = m.triangles;
  if (t.empty() || v.empty()) {
    Report(m, "triangles", "the mesh is empty");
    return nullptr;
  }
  if (t.size() % 3 != 0) {
    Report(m, "triangles", "needs three indices per triangle, found " + std::to_string(t.size()));
    return nullptr;
  }
  // Bullet reads vertices through these indices without a bounds check, so each one is tested
  // before the shape is built.
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] < 0 || static_cast<size_t>(t[i]) >= v.size()) {
      Report(m, "triangles",
             "index " + std::to_string(t[i]) + " at " + std::to_string(i) + " is outside the " +
                 std::to_string(v.size()) + " vertices");
      return nullptr;
    }
  for (size_t i = 0; i < v.size(); ++i)
    if (!v[i].IsFinite()) {
      Report(m, "vertices", "vertex " + std::to_string(i) + " is not a finite number");
      return nullptr;
    }
  auto data = std::make_unique<MeshData>();
  data->vertices.reserve(v.size());
  for (Vector3 p : v) data->vertices.push_back(ToBt(Vector3::Scale(p, scale)));
  data->indices = t;
  // The array keeps pointers into both vectors instead of copying them, so it is made only once
  // they are filled; growing either later would leave it pointing at freed memory. The stride is a
  // whole btVector3, which is wider than three scalars.
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(t.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(data->vertices.size()), const_cast<btScalar*>(&data->vertices[0].x()),
      static_cast<int>(sizeof(btVector3)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  // The shape goes on reading this data, so it must live at least as long as the shape. Moving the
  // pointer leaves the data at the same address.
  out.mesh = std::move(data);
  return shape;
}

}  // namespace

BuiltShape BuildShape(const Collider& c, const ColliderShape& d, Vector3 lossyScale) {
  BuiltShape out;
  // Has to come before the kMinScale test, which a NaN would pass because its comparisons are
  // false.
  if (!lossyScale.IsFinite()) {
    Report(c, "scale", "the transform's scale is not a finite number");
    return out;
  }
  if (!d.center.IsFinite()) {
    Report(c, "center", "is not a finite number");
    return out;
  }
  Vector3 s = Abs(lossyScale);
  if (s.x < kMinScale || s.y < kMinScale || s.z < kMinScale) return out;
  out.offset.setIdentity();
  // The offset keeps the scale's sign while sizes use its absolute value: at x scale -2, a centre
  // of 1 moves to -2 but a box of size 1 gets a half extent of 1.
  out.offset.setOrigin(ToBt(Vector3::Scale(d.center, lossyScale)));

  switch (d.kind) {
    case ColliderShapeKind::Box: {
      if (!d.size.IsFinite()) {
        Report(c, "size", "is not a finite number");
        return out;
      }
      Vector3 h = Vector3::Scale(Abs(d.size), s) * 0.5f;
      // A box of height 0 ends up 0.001 thick.
      h = Vector3::Max(h, Vector3(kMinHalfExtent, kMinHalfExtent, kMinHalfExtent));
      out.shape = std::make_unique<btBoxShape>(ToBt(h));
      break;
    }
    case ColliderShapeKind::Sphere: {
      if (!std::isfinite(d.radius) || d.radius < 0) {
        Report(c, "radius", "must be a number >= 0");
        return out;
      }
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,2,3)
      // becomes 1.5.
      float r = d.radius * std::max(s.x, std::max(s.y, s.z));
      if (r < kMinScale) return out;
      out.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ColliderShapeKind::Capsule: {
      if (!std::isfinite(d.radius) || d.radius < 0) {
        Report(c, "radius", "must be a number >= 0");
        return out;
      }
      if (!std::isfinite(d.height) || d.height < 0) {
        Report(c, "height", "must be a number >= 0");
        return out;
      }
      int axis = d.direction;
      // Checked before the axis is used to index the scale below.
      if (axis < 0 || axis > 2) {
        Report(c, "direction", "must be 0, 1 or 2, found " + std::to_string(axis));
        return out;
      }
      float r = d.radius * MaxOther(s, axis);
      if (r < kMinScale) return out;
      // Bullet's capsule height leaves out the two caps. Height 2 with radius 0.5 gives a cylinder
      // of 1; height 1 with radius 1 would give -1 and is held at 0, which makes a sphere.
      float cylinder = std::max(0.0f, d.height * s[axis] - 2 * r);
      if (axis == 0) {
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 1) {
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      break;
    }
    case ColliderShapeKind::Mesh: {
      auto* mesh = dynamic_cast<const MeshCollider*>(&c);
      if (!mesh) return out;
      // Mesh vertices are scaled where they stand, so the centre is not applied to them.
      out.offset.setIdentity();
      out.shape = BuildMesh(*mesh, lossyScale, out);
      break;
    }
  }
  return out;
}

// Reports nothing and rejects nothing: negative sizes count as positive and the direction is
// clamped to 0..2. The minimum box thickness is not applied either, so a flat box has volume 0.
float ShapeVolume(const ColliderShape& d, Vector3 lossyScale) {
  Vector3 s = Abs(lossyScale);
  switch (d.kind) {
    case ColliderShapeKind::Box: {
      Vector3 v = Vector3::Scale(Abs(d.size), s);
      return v.x * v.y * v.z;
    }
    case ColliderShapeKind::Sphere: {
      float r = std::fabs(d.radius) * std::max(s.x, std::max(s.y, s.z));
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case ColliderShapeKind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float r = std::fabs(d.radius) * MaxOther(s, axis);
      float cylinder = std::max(0.0f, std::fabs(d.height) * s[axis] - 2 * r);
      // Cylinder plus the two caps, which together make one sphere: radius 0.5 and cylinder 1 give
      // about 0.785 + 0.524 = 1.309.
      return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
    }
    case ColliderShapeKind::Mesh:
      return 0;
  }
  return 0;
}

}  // namespace platform::detail
