/*
 * Keeps a box as centre and half-size and derives its corners on demand. Growing the box goes
 * through the corners and back by way of SetMinMax.
 */
#pragma once
// Axis-aligned box by centre and half-size, in world or mesh units.
#include "platform/math/matrix4x4.h"
#include "platform/math/vector.h"

namespace platform {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size; never negative

  constexpr Bounds() = default;
  // Takes the full size: 2 on an axis is stored as 1.
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  // Needs mn <= mx on each axis, or extents turn negative and Contains rejects every point. From 1
  // and 5 come centre 3 and extent 2.
  void SetMinMax(Vector3 mn, Vector3 mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
  }
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
  void Encapsulate(const Bounds& b) {
    SetMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
  }
  constexpr bool Contains(Vector3 p) const {
    Vector3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  // Touching counts: a box ending at x = 1 meets one starting there.
  constexpr bool Intersects(const Bounds& o) const {
    Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(Min(), Vector3::Min(Max(), p)); }
  // The box around this box after an affine transform.
  Bounds Transformed(const Matrix4x4& m) const {
    Vector3 c = m.MultiplyPoint3x4(center);
    Vector3 e;
    // Absolute values add up each axis's largest reach, so a quarter turn about y takes extents
    // (2, 1, 3) to (3, 1, 2).
    for (int row = 0; row < 3; ++row)
      e[row] = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y + std::fabs(m(row, 2)) * extents.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace platform
