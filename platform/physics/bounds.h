#pragma once
// An axis-aligned box in world space, as colliders report their extent.
#include <cmath>

#include "platform/math/vector.h"

namespace platform {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size on each axis, never negative

  Bounds() = default;
  Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }

  // Points on the surface count as inside.
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // The point inside or on the box nearest to `p` (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
  float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& o) {
    *this = FromMinMax(Vector3::Min(min(), o.min()), Vector3::Max(max(), o.max()));
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace platform
