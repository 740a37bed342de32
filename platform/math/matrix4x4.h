/*
 * Plain value type for 4x4 transforms that multiply column vectors, so in A * B the right-hand
 * matrix acts first. Storage is indexed column first but operator() takes the row first, so the
 * indices swap when moving between the two.
 */
#pragma once
// Column-major 4x4 matrix (m[column][row]), matching OpenGL's layout.
#include <array>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

struct Matrix4x4 {
  // Value-initialised, so a default matrix is all zeros, not the identity.
  std::array<std::array<float, 4>, 4> m{};  // m[col][row]

  static Matrix4x4 Identity();
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion r);
  static Matrix4x4 Scale(Vector3 s);
  // Left-handed view space looking down +z; clip z in [-1, 1].
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

  // The x translation, for example, is (0, 3) here and m[3][0] in storage.
  float operator()(int row, int col) const { return m[col][row]; }
  float& operator()(int row, int col) { return m[col][row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  // Points into this matrix, so it is valid only while the matrix lives.
  const float* Data() const { return &m[0][0]; }
};

}  // namespace platform
