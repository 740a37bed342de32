/*
 * Builds, blends and takes apart rotations held as quaternions, where a product applies its
 * right-hand factor first. A quaternion and its negation are the same rotation, so the blends flip
 * one input when the dot product is negative and Angle uses the absolute value. The blends end in
 * Normalize to keep rounding error from building up, and a zero-length axis or quaternion gives
 * the identity.
 */
#include "platform/math/quaternion.h"

#include <cmath>

namespace platform {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  auto axis = [](float deg, Vector3 a) { return AngleAxis(deg, a); };
  // EulerAngles undoes exactly this order, so the two must change together.
  return axis(yDeg, Vector3::Up()) * axis(xDeg, Vector3::Right()) * axis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  // Half the angle, because rotating a vector applies the quaternion twice: 90 degrees about up
  // gives y = w = 0.7071.
  float half = deg * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  if (m < 1e-12f) return Identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns of the rotation matrix are right, up, forward.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  // The order matters: up cross forward gives right, and swapping them would point it left.
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-10f) {
    // Forward parallel to up: any right vector perpendicular to forward will do.
    r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::Up() : Vector3::Forward(), f);
  }
  r = r.Normalized();
  // Replaces the caller's up, which need not be perpendicular to forward. f and r are
  // perpendicular unit vectors, so u has unit length already.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  // For opposite directions the cross product vanishes and 1 + d is near 0, so a half turn about
  // some axis perpendicular to a is built instead. The second cross product covers a lying along
  // Right.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The parts are sin and 1 + cos of the full angle, and normalising turns them into sin and cos
  // of the half angle: at 90 degrees, 1 and 1 become 0.7071 each.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  // For unit inputs the dot product is the cosine of half the angle, so 0.7071 gives 90 degrees.
  // Differences below about 0.16 degrees read as 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    // Same rotation with the sign flipped, so the blend takes the shorter way round.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal inputs make sin(theta) too small to divide by reliably, and a straight blend is
  // almost identical there.
  if (d > 0.9995f) {
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, mathf::Clamp01(t));
}

// Cheaper than Slerp, but the turning speed is not constant over t.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Angle returns 0 for tiny differences, so this snaps to the target and also avoids dividing by
  // zero below.
  if (angle == 0.0f) return to;
  // A step of 30 out of 90 degrees gives t = 1/3, and the cap prevents overshoot. A negative
  // maxDegrees turns away from the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz. Read from the rotation matrix so that it stays exact near
  // x = +-90: x from atan2 (asin loses precision there), then z, then y from entries that stay large
  // whatever x is, so any error in z is absorbed by y.
  Quaternion q = Normalize(*this);
  float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z), r01 = 2.0f * (q.x * q.y - q.w * q.z);
  float r10 = 2.0f * (q.x * q.y + q.w * q.z), r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float r20 = 2.0f * (q.x * q.z - q.w * q.y), r21 = 2.0f * (q.y * q.z + q.w * q.x);
  float sinX = mathf::Clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
  // Row 1 of the matrix is (cos x sin z, cos x cos z, -sin x), so this length is cos x without its
  // sign, and x comes out within -90..90 before wrapping.
  float cosX = std::sqrt(r10 * r10 + r11 * r11);
  float ex = std::atan2(sinX, cosX);
  // At the pole only y + z or y - z is defined: put it all in y.
  float ez = cosX < 1e-6f ? 0.0f : std::atan2(r10, r11);
  float cz = std::cos(ez), sz = std::sin(ez);
  // Undoing the z turn leaves a first column of (cos y, 0, -sin y), from which y is read.
  float ey = std::atan2(-(r20 * cz - r21 * sz), r00 * cz - r01 * sz);
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) deg += 360.0f;
    return deg >= 360.0f ? 0.0f : deg;  // -1e-8 + 360 rounds to 360
  };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& deg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Choosing w >= 0 keeps the angle within 0..180: 270 degrees about up comes back as 90 degrees
  // about down.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  deg = 2.0f * std::acos(mathf::Clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
  float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  // s is the sine of half the angle. Near 0 the axis is undefined, so a fixed unit axis is
  // returned instead of a division by almost nothing.
  axis = s < 1e-6f ? Vector3::Right() : Vector3{q.x / s, q.y / s, q.z / s};
}

}  // namespace platform
