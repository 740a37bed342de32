/*
 * Builds and applies 4x4 transforms for column vectors, so A * B applies B first and translation
 * sits in column 3. The builders start from the identity or from zeros and fill in the entries
 * that differ. Points pick up column 3 and directions do not; of the vector functions, only
 * MultiplyPoint and the Vector4 operator read the bottom row. Inverse treats the same storage as
 * sixteen consecutive floats.
 */
#include "platform/math/matrix4x4.h"

#include <cmath>

namespace platform {

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r = Identity();
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Matrix4x4 r = Identity();
  // The columns of a rotation matrix are the images of the unit axes. The quaternion product does
  // not normalise q, so a q that is not of unit length gives a matrix that is not a pure rotation.
  Vector3 cols[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
  for (int c = 0; c < 3; ++c) {
    r.m[c][0] = cols[c].x;
    r.m[c][1] = cols[c].y;
    r.m[c][2] = cols[c].z;
  }
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r = Identity();
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// Equals Translate(t) * Rotate(q) * Scale(s) without the two matrix products. Each rotation column
// takes one scale factor, and the translation is written unscaled: with no rotation, s.x = 2 and
// t.x = 5, the point x = 1 lands at 7.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.m[0][row] *= s.x;
    r.m[1][row] *= s.y;
    r.m[2][row] *= s.z;
  }
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

// Needs n and f to differ and a non-zero aspect. With n = 1 and f = 3 the z entries are 2 and -3,
// so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Matrix4x4 r;
  // Cotangent of half the vertical angle: 90 degrees gives 1, so a point as high as it is deep
  // lands on the top edge.
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  r.m[2][2] = (f + n) / (f - n);
  // Copies view z into clip w, so the later divide shrinks distant points. This is also why r
  // starts from zeros: m[3][3] has to stay 0.
  r.m[2][3] = 1.0f;
  r.m[3][2] = -2.0f * f * n / (f - n);
  return r;
}

// Scales each range to a length of 2 and moves its centre to 0: l = 0 and rt = 10 give a scale of
// 0.2 and an offset of -1, so x = 10 lands at 1. Opposite planes must differ. The bottom row stays
// that of the identity, so w remains 1.
Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r = Identity();
  r.m[0][0] = 2.0f / (rt - l);
  r.m[1][1] = 2.0f / (t - b);
  r.m[2][2] = 2.0f / (f - n);
  r.m[3][0] = -(rt + l) / (rt - l);
  r.m[3][1] = -(t + b) / (t - b);
  r.m[3][2] = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      // Row of this matrix times column of o, which makes (A * B) * v equal A * (B * v).
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {0, 0, 0, 0};
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4; ++k) out[row] += m[k][row] * in[k];
  return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // With w = 0 there is no finite image, so x, y and z are returned undivided instead of as
  // infinities or NaN.
  float w = r.w != 0.0f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

// Agrees with MultiplyPoint only when the bottom row is 0, 0, 0, 1, as TRS leaves it; a
// Perspective matrix needs the full version.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out column 3, so translation does not affect directions. Scale still does, so a unit
// vector may come back with another length, and surface normals under uneven scale need the
// inverse transpose instead.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[row][c] = m[c][row];
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion on the flat column-major array.
  const float* a = Data();
  float inv[16];
  // inv collects the signed 3x3 cofactors, already transposed. The formula works for either
  // storage order, because the inverse of a transpose is the transpose of the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, a[0] to a[3], reusing four cofactors computed above.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A singular matrix yields the identity, not an error. The limit is absolute, so very small
  // scales count as singular too: a uniform scale of 1e-7 has a determinant of about 1e-21.
  if (std::fabs(det) < 1e-20f) return Identity();
  float invDet = 1.0f / det;
  float* out = &r.m[0][0];
  for (int i = 0; i < 16; ++i) out[i] = inv[i] * invDet;
  return r;
}

}  // namespace platform
