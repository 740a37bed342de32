/*
 * Checks how 4x4 matrices are composed, laid out in memory, inverted and applied to points.
 * Expected values come from hand-worked numbers or from the same maths done with vectors and
 * quaternions, so matrix and quaternion conventions are held to each other. Whole matrices are
 * compared cell by cell through NearMatrix, transformed points through Near. The two projection
 * tests fix the clip range at -1 to 1 on x, y and z, with the near plane at -1.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "tests/platform/math/math_test_util.h"

namespace platform {
namespace {

// Stops at the first cell that differs, so the message names one row and column. A tol of 0 lets
// no numeric difference through, which the singular case relies on.
testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      if (std::fabs(a(row, col) - b(row, col)) > tol)
        return testing::AssertionFailure()
               << "differs at (" << row << ", " << col << "): " << a(row, col) << " vs " << b(row, col);
  return testing::AssertionSuccess();
}

struct TrsCase {
  Vector3 t;
  Quaternion r;
  Vector3 s;
};
// The inverse test picks rows 1 to 3 by index, so new rows belong at the end.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
    {{1, -2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-4, 0.5f, 7}, Quaternion::Euler(30, -45, 10), {2, 0.5f, 3}},
    {{0, 10, 0}, Quaternion::AngleAxis(200, {1, 1, 0}), {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
  for (const TrsCase& c : kTrsCases) {
    SCOPED_TRACE(testing::PrintToString(c.t));
    Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
    EXPECT_TRUE(
        NearMatrix(m, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(c.r) * Matrix4x4::Scale(c.s), 1e-5f));
    for (Vector3 p : points) {
      // For the second row and point (1, 0, 0): scaling keeps it, the 90 degree yaw takes it to
      // (0, 0, -1), and adding (1, -2, 3) gives (1, -2, 2).
      Vector3 expected = c.t + c.r * Vector3::Scale(c.s, p);
      EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f));
      EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f));
      // Directions take no translation, hence no c.t in the expected value.
      EXPECT_TRUE(Near(m.MultiplyVector(p), c.r * Vector3::Scale(c.s, p), 1e-4f));
    }
  }
}

TEST(Matrix4x4Test, ColumnMajorLayoutForUpload) {
  Matrix4x4 m = Matrix4x4::Translate({5, 6, 7});
  const float* d = m.Data();
  // Cell (row, col) sits at col * 4 + row, so the translation, held in column 3, starts at index
  // 12.
  EXPECT_EQ(d[12], 5);
  EXPECT_EQ(d[13], 6);
  EXPECT_EQ(d[14], 7);
  EXPECT_EQ(m(0, 3), 5);
  EXPECT_EQ(m.Transpose()(3, 0), 5);
}

TEST(Matrix4x4Test, ProductComposesRightToLeft) {
  Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 1});
  Matrix4x4 b = Matrix4x4::TRS({-3, 0, 1}, Quaternion::Euler(-40, 5, 0), {0.5f, 0.5f, 2});
  Vector3 p{0.3f, -0.6f, 2};
  EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
  Vector4 v = (a * b) * Vector4(p, 1);
  EXPECT_TRUE(Near(v.xyz(), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)), 1e-4f));
  EXPECT_NEAR(v.w, 1.0f, 1e-6f);
}

TEST(Matrix4x4Test, InverseTimesMatrixIsIdentity) {
  Matrix4x4 matrices[] = {
      Matrix4x4::TRS(kTrsCases[1].t, kTrsCases[1].r, kTrsCases[1].s),
      Matrix4x4::TRS(kTrsCases[2].t, kTrsCases[2].r, kTrsCases[2].s),
      Matrix4x4::TRS(kTrsCases[3].t, kTrsCases[3].r, kTrsCases[3].s),
      Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
      Matrix4x4::Orthographic(-8, 8, -4.5f, 4.5f, 0.1f, 50),
      Matrix4x4::Perspective(45, 1, 0.1f, 100) *
          Matrix4x4::TRS({0, 5, -10}, Quaternion::Euler(20, 0, 0), {1, 1, 1}),
  };
  for (size_t i = 0; i < std::size(matrices); ++i) {
    SCOPED_TRACE("matrix " + std::to_string(i));
    const Matrix4x4& m = matrices[i];
    // The perspective matrices have a bottom row other than 0, 0, 0, 1, so an inverse that took
    // the affine shortcut would fail here.
    EXPECT_TRUE(NearMatrix(m.Inverse() * m, Matrix4x4::Identity(), 1e-4f));
    EXPECT_TRUE(NearMatrix(m * m.Inverse(), Matrix4x4::Identity(), 1e-4f));
  }
}

TEST(Matrix4x4Test, SingularInverseFallsBackToIdentity) {
  // A zero y scale flattens space, so the determinant is 0 and no true inverse exists.
  Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
  Matrix4x4 inv = flat.Inverse();
  EXPECT_TRUE(NearMatrix(inv, Matrix4x4::Identity(), 0));
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumOntoTheClipCube) {
  const float fov = 60, aspect = 1.5f, n = 0.5f, f = 200;
  Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
  // At depth z the frustum reaches tanHalf * z up and tanHalf * aspect * z sideways. With these
  // numbers the near plane's top right corner is about (0.433, 0.289, 0.5).
  float tanHalf = std::tan(fov * 0.5f * kDeg2Rad);
  struct Case {
    // The last row borrows its ndc z from the matrix itself, so it tests x and y at depth 10.
    Vector3 view, ndc;
  } cases[] = {
      {{0, 0, n}, {0, 0, -1}},
      {{0, 0, f}, {0, 0, 1}},
      {{tanHalf * aspect * n, tanHalf * n, n}, {1, 1, -1}},
      {{-tanHalf * aspect * f, -tanHalf * f, f}, {-1, -1, 1}},
      {{tanHalf * aspect * 10, 0, 10}, {1, 0, p.MultiplyPoint({0, 0, 10}).z}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.view));
    EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 1e-4f));
    EXPECT_NEAR((p * Vector4(c.view, 1)).w, c.view.z, 1e-4f);  // w carries the depth
  }
  // Depth grows with distance.
  float prev = -2;
  // prev starts below the near plane's -1 so that the first comparison can hold.
  for (float z : {n, 1.0f, 5.0f, 50.0f, f}) {
    float d = p.MultiplyPoint({0, 0, z}).z;
    EXPECT_GT(d, prev);
    prev = d;
  }
}

TEST(Matrix4x4Test, OrthographicMapsTheBoxOntoTheClipCube) {
  Matrix4x4 o = Matrix4x4::Orthographic(-8, 4, -3, 5, 1, 21);
  EXPECT_TRUE(Near(o.MultiplyPoint({-8, -3, 1}), {-1, -1, -1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({4, 5, 21}), {1, 1, 1}));
  // The box is off centre on purpose: its middle is ((-8 + 4) / 2, (-3 + 5) / 2, (1 + 21) / 2) =
  // (-2, 1, 11), which lands on zero only if the offsets are right.
  EXPECT_TRUE(Near(o.MultiplyPoint({-2, 1, 11}), {0, 0, 0}));
}

}  // namespace
}  // namespace platform
