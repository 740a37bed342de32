/*
 * Implements two-, three- and four-component float vectors as small value types. Arithmetic
 * returns new values, and the compound assignments are built on the binary operators. Helpers that
 * must divide by a length or its square test for tiny values first and return a plain result
 * instead. Lengths are compared in squared form where that saves a square root.
 */
#pragma once
// Plain float vectors. y is up, z is forward, x is right (left-handed), in world units.
#include <cmath>

#include "platform/math/mathf.h"

namespace platform {

// Two vectors closer than this (world units) count as equal in Approximately.
inline constexpr float kVectorTolerance = 1e-5f;

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  // Exact comparison per component; Approximately is the one that tolerates rounding.
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // A vector no longer than 1e-5 gives zero rather than a division by almost nothing, so callers
  // can't count on a unit result.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * mathf::Clamp01(t); }
  // Compares squares, so the root is taken just for vectors that need shortening. (3, 4) with a
  // limit of 2.5: 25 > 6.25, factor 2.5 / 5, result (1.5, 2). Expects maxLength to be at least 0.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Equal within kVectorTolerance; never for a NaN coordinate.
  static constexpr bool Approximately(Vector2 a, Vector2 b) {
    // The tolerance is squared to match the squared length: 1e-5 becomes 1e-10.
    return (a - b).SqrMagnitude() < kVectorTolerance * kVectorTolerance;
  }
};
constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

struct Vector3 {
  // Keep the order x, y, z: the navigation code passes &v.x to Detour, which reads and writes
  // three consecutive floats there.
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vector2 converts silently wherever a Vector3 is expected; z becomes 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  // No range check: 0 is x, 1 is y, and any other index gives z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vector3&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right x Up gives Forward, and swapping the arguments flips the sign. SignedAngle depends on
  // this order.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * mathf::Clamp01(t); }
  // t outside 0 to 1 extrapolates beyond the end points; Lerp clamps it instead.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Steps at most maxDelta along the straight line and never overshoots: from the origin to (10,
  // 0, 0) with 3 gives (3, 0, 0), and from (9, 0, 0) it returns the target exactly.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // The zero test matters when maxDelta is negative: without it, equal points would reach the
    // division by m.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.SqrMagnitude();
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
  }
  // onNormal need not have unit length, because the division by its squared length cancels it. (2,
  // 3, 0) onto (0, 2, 0): 6 / 4 = 1.5, times the normal gives (0, 3, 0). A near-zero normal gives
  // zero, which makes ProjectOnPlane return v unchanged.
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    return sq < 1e-12f ? Zero() : onNormal * (Dot(v, onNormal) / sq);
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  // Needs a unit normal, as nothing here divides by its length. (1, -1, 0) on Up: the dot product
  // is -1, so 2 is added to y, giving (1, 1, 0).
  static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
  static Vector3 Min(Vector3 a, Vector3 b) {
    // fmin and fmax return the other operand when one is NaN, so a single NaN coordinate does not
    // spread.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  }
  // Unsigned angle in degrees between two directions.
  static float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // A zero-length direction has no angle; 0 is returned instead of dividing by zero.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio for parallel vectors slightly past 1, where acos would return
    // NaN; hence the clamp.
    return std::acos(mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
  }
  // Angle from `from` to `to` in degrees, positive when turning clockwise about `axis` (left-handed).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  // Equal within kVectorTolerance (the length of the difference); never for a NaN coordinate.
  static constexpr bool Approximately(Vector3 a, Vector3 b) {
    return (a - b).SqrMagnitude() < kVectorTolerance * kVectorTolerance;
  }
};
constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vector4&) const = default;
  constexpr Vector3 xyz() const { return {x, y, z}; }
};

}  // namespace platform
