/*
 * Computes world bounds and nearest points directly from Shape() and a pose, so BoundsAt and
 * ClosestPointAt need no entry in the physics world. Both take absolute scale for sizes but signed
 * scale for the centre offset, then branch on the shape kind. Bounds and ClosestPoint feed them
 * the current transform. The world itself is used only to add or remove the collider and to find
 * its body.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

Vector3 Abs(Vector3 v) {
  return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

Vector3 AxisVector(int axis) {
  return axis == 0 ? Vector3::Right() : (axis == 2 ? Vector3::Forward() : Vector3::Up());
}

// Expects absolute scales: with a negative one, the larger value need not be the larger stretch.
float MaxOther(Vector3 s, int axis) {
  return axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
}

// Extents of a local box with half sizes `h` after rotating by `q`.
Vector3 RotatedExtents(Quaternion q, Vector3 h) {
  // Each rotated half-axis adds its absolute reach. Half sizes (1, 1, 1) turned 45 degrees about y
  // reach 0.707 + 0.707 = 1.414 on x and z, and still 1 on y.
  Vector3 ax = q * Vector3(h.x, 0, 0), ay = q * Vector3(0, h.y, 0), az = q * Vector3(0, 0, h.z);
  return Abs(ax) + Abs(ay) + Abs(az);
}

struct Segment {
  Vector3 a, b;
  float radius;
};

Segment CapsuleSegment(const ColliderShape& d, Vector3 worldCenter, Quaternion rot, Vector3 s) {
  int axis = std::clamp(d.direction, 0, 2);
  float r = std::fabs(d.radius) * MaxOther(s, axis);
  // Half the distance between cap centres. Height 2 and radius 0.5 at scale 1 give 0.5; height 0.5
  // would give -0.25, so it is cut to 0 and the capsule becomes a sphere.
  float half = std::max(0.0f, std::fabs(d.height) * s[axis] * 0.5f - r);
  Vector3 dir = rot * AxisVector(axis);
  return {worldCenter - dir * half, worldCenter + dir * half, r};
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // A capsule shrunk to a sphere has equal ends, and the division below would be by zero.
  if (len2 < 1e-12f) return a;
  float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

Vector3 ClosestOnSphere(Vector3 c, float r, Vector3 p) {
  Vector3 d = p - c;
  float m = d.Magnitude();
  // Also covers a query at the centre, so the division below always has m greater than r.
  if (m <= r) return p;
  return c + d * (r / m);
}

}  // namespace

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger);
}

void Collider::OnEnable() {
  detail::RequireWorld().AddCollider(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  isTrigger = trigger;
}

Rigidbody* Collider::AttachedRigidbody() const {
  // A character has no attached body, even under a parent that has one.
  if (!physics_ || IsCharacterController()) return nullptr;
  // Walks from this object towards the root, so the nearest body wins.
  for (const Transform* t = &transform(); t; t = t->Parent())
    if (detail::BodyRec* b = physics_->BodyOf(&t->gameObject())) return b->rb;
  return nullptr;
}

bool Collider::LocalMeshBounds(Vector3&, Vector3&) const {
  return false;
}

platform::Bounds Collider::Bounds() const {
  if (!IsActiveAndEnabled()) return platform::Bounds(transform().Position(), Vector3::Zero());
  return BoundsAt(transform().Position(), transform().Rotation(), transform().LossyScale());
}

platform::Bounds Collider::BoundsAt(Vector3 position, Quaternion rotation, Vector3 lossyScale) const {
  ColliderShape d = Shape();
  if (IsCharacterController()) {
    // The centre is placed with the real rotation before that rotation is dropped, so a tilted
    // object still carries its capsule to the right spot. Zeroing d.center keeps the offset from
    // being added again below.
    position = position + rotation * Vector3::Scale(d.center, lossyScale);
    d.center = Vector3::Zero();
    rotation = Quaternion::Identity();  // always upright
  }
  Vector3 s = Abs(lossyScale);
  Vector3 c = position + rotation * Vector3::Scale(d.center, lossyScale);
  switch (d.kind) {
    case ColliderShapeKind::Box:
      // Doubled because the Bounds constructor takes a full size and halves it.
      return platform::Bounds(c, RotatedExtents(rotation, Vector3::Scale(Abs(d.size), s) * 0.5f) * 2.0f);
    case ColliderShapeKind::Sphere: {
      float r = std::fabs(d.radius) * std::max(s.x, std::max(s.y, s.z));
      return platform::Bounds(c, Vector3(r, r, r) * 2.0f);
    }
    case ColliderShapeKind::Capsule: {
      Segment seg = CapsuleSegment(d, c, rotation, s);
      Vector3 r(seg.radius, seg.radius, seg.radius);
      return platform::Bounds::FromMinMax(Vector3::Min(seg.a, seg.b) - r, Vector3::Max(seg.a, seg.b) + r);
    }
    case ColliderShapeKind::Mesh: {
      Vector3 lo, hi;
      if (!LocalMeshBounds(lo, hi)) return platform::Bounds(position, Vector3::Zero());
      // A negative scale swaps the corners: 1 and 3 scaled by -2 become -2 and -6. The midpoint -4
      // still holds, and Abs below restores the half size 2.
      lo = Vector3::Scale(lo, lossyScale);
      hi = Vector3::Scale(hi, lossyScale);
      Vector3 mid = (lo + hi) * 0.5f;
      return platform::Bounds(position + rotation * mid,
                              RotatedExtents(rotation, Abs(hi - lo) * 0.5f) * 2.0f);
    }
  }
  return platform::Bounds(c, Vector3::Zero());
}

Vector3 Collider::ClosestPoint(Vector3 query) const {
  return ClosestPointAt(transform().Position(), transform().Rotation(), transform().LossyScale(), query);
}

Vector3 Collider::ClosestPointAt(Vector3 position, Quaternion rotation, Vector3 lossyScale,
                                 Vector3 query) const {
  ColliderShape d = Shape();
  if (IsCharacterController()) {
    position = position + rotation * Vector3::Scale(d.center, lossyScale);
    d.center = Vector3::Zero();
    rotation = Quaternion::Identity();
  }
  Vector3 s = Abs(lossyScale);
  Vector3 c = position + rotation * Vector3::Scale(d.center, lossyScale);
  switch (d.kind) {
    case ColliderShapeKind::Box: {
      Vector3 h = Vector3::Scale(Abs(d.size), s) * 0.5f;
      Vector3 local = Quaternion::Inverse(rotation) * (query - c);
      // In the box's own frame the nearest point is a clamp on each axis; an inside point passes
      // through unchanged.
      local = Vector3::Max(-h, Vector3::Min(h, local));
      return c + rotation * local;
    }
    case ColliderShapeKind::Sphere:
      return ClosestOnSphere(c, std::fabs(d.radius) * std::max(s.x, std::max(s.y, s.z)), query);
    case ColliderShapeKind::Capsule: {
      Segment seg = CapsuleSegment(d, c, rotation, s);
      // Around the nearest axis point the capsule acts as a sphere, which handles caps and
      // straight part alike.
      return ClosestOnSphere(ClosestOnSegment(seg.a, seg.b, query), seg.radius, query);
    }
    case ColliderShapeKind::Mesh:
      // The box is world-aligned, so a query outside the mesh but within the box comes back
      // unchanged.
      return BoundsAt(position, rotation, lossyScale).ClosestPoint(query);
  }
  return c;
}

}  // namespace platform
