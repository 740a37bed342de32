/*
 * Checks the tangents that a mesh derives from its texture coordinates. A flat quad with chosen
 * coordinates gives directions known in advance, and the bitangent is rebuilt from normal, tangent
 * and sign to prove that the three fit together. Missing or constant coordinates and a built-in
 * sphere are held to weaker rules: unit length and a right angle to the normal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/mesh.h"

namespace platform {
namespace {

// A unit square in the xz plane. The edges (0,0,1) and (1,0,1) of the first triangle cross to
// (0,1,0), so the normals point up.
Mesh Quad(std::vector<Vector2> uv) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
  m.SetUv(std::move(uv));
  m.SetTriangles({0, 1, 2, 0, 2, 3});
  return m;
}

// The w of a tangent is a sign that tells mirrored mappings apart. With normal +y and tangent +x
// the cross product is -z, so the first case needs w = -1 to get +z; mirrored u has tangent -x and
// needs w = +1.
Vector3 Bitangent(const Mesh& m, size_t i) {
  const Vector4 t = m.Tangents()[i];
  return Vector3::Cross(m.Normals()[i], t.xyz()) * t.w;
}

TEST(MeshTangentsTest, TangentsFollowTheTextureDirections) {
  struct Case {
    const char* what;
    std::vector<Vector2> uv;
    Vector3 tangent, bitangent;
  };
  const Case cases[] = {
      {"u along x, v along z", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {1, 0, 0}, {0, 0, 1}},
      {"mirrored u", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, {-1, 0, 0}, {0, 0, 1}},
      {"u along z", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    Mesh m = Quad(c.uv);
    const uint32_t before = m.Version();
    m.RecalculateTangents();  // normals are missing: made first
    EXPECT_NE(m.Version(), before);
    // Both sizes are asserted because the loop below indexes both arrays.
    ASSERT_EQ(m.Tangents().size(), 4u) << c.what;
    ASSERT_EQ(m.Normals().size(), 4u) << c.what;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_LT(Vector3::Distance(m.Tangents()[i].xyz(), c.tangent), 1e-4f) << c.what << " " << i;
      EXPECT_LT(Vector3::Distance(Bitangent(m, i), c.bitangent), 1e-4f) << c.what << " " << i;
    }
  }
}

TEST(MeshTangentsTest, WithoutUsableCoordinatesTangentsStillCrossTheNormal) {
  // No coordinates at all, then four equal ones, whose triangles have no area in texture space and
  // so give no direction to follow.
  for (const std::vector<Vector2>& uv :
       {std::vector<Vector2>{}, std::vector<Vector2>(4, Vector2(0.5f, 0.5f))}) {
    Mesh m = Quad(uv);
    m.RecalculateTangents();
    ASSERT_EQ(m.Tangents().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(m.Tangents()[i].xyz().Magnitude(), 1.0f, 1e-4f);
      EXPECT_NEAR(Vector3::Dot(m.Tangents()[i].xyz(), m.Normals()[i]), 0.0f, 1e-4f);
    }
  }
}

TEST(MeshTangentsTest, BuiltInShapesGetUnitTangentsAcrossTheirNormalsAndCopiesKeepThem) {
  auto sphere = Mesh::Build(PrimitiveType::Sphere);
  EXPECT_TRUE(sphere->Tangents().empty());  // only on request
  sphere->RecalculateTangents();
  ASSERT_EQ(sphere->Tangents().size(), sphere->Vertices().size());
  for (size_t i = 0; i < sphere->Tangents().size(); ++i) {
    const Vector3 t = sphere->Tangents()[i].xyz();
    EXPECT_NEAR(t.Magnitude(), 1.0f, 1e-3f) << i;
    EXPECT_NEAR(Vector3::Dot(t, sphere->Normals()[i]), 0.0f, 1e-3f) << i;
  }
  Mesh copy(*sphere);
  EXPECT_EQ(copy.Tangents().size(), sphere->Tangents().size());
  copy.Clear();
  EXPECT_TRUE(copy.Tangents().empty());
}

}  // namespace
}  // namespace platform
