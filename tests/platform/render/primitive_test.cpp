/*
 * Creates the built-in shapes and checks their components, sizes, normals and winding. The same
 * shapes then serve to test bounds: those of a collider and a renderer under a moved, scaled or
 * turned transform, and those of a mesh after edits. The last test also shows the line between the
 * shared mesh of a shape and the private copy that a filter hands out for editing.
 */
#include "platform/render/create_primitive.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_state.h"
#include "platform/render/render_types.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class PrimitiveTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  PrimitiveTest() { RegisterRenderTypes(); }
};

// Each instance has the same signature, so a row of the case table can hold the check for its
// collider type as a plain function pointer.
template <class C>
bool Has(const GameObject& go) {
  return go.GetComponent<C>() != nullptr;
}

TEST_F(PrimitiveTest, EachShapeHasMeshRendererAndMatchingCollider) {
  struct Case {
    PrimitiveType type;
    const char* name;
    Vector3 size;
    bool (*collider)(const GameObject&);
  };
  const Case cases[] = {
      {PrimitiveType::Cube, "Cube", {1, 1, 1}, Has<BoxCollider>},
      {PrimitiveType::Sphere, "Sphere", {1, 1, 1}, Has<SphereCollider>},
      {PrimitiveType::Capsule, "Capsule", {1, 2, 1}, Has<CapsuleCollider>},
      {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}, Has<CapsuleCollider>},
      {PrimitiveType::Plane, "Plane", {10, 0, 10}, Has<MeshCollider>},
  };
  for (const Case& c : cases) {
    GameObject* go = CreatePrimitive(c.type);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), c.name);
    auto* filter = go->GetComponent<MeshFilter>();
    auto* renderer = go->GetComponent<MeshRenderer>();
    // Asserted, not expected, because both pointers are dereferenced below.
    ASSERT_TRUE(filter && renderer) << c.name;
    EXPECT_EQ(renderer->SharedMaterial(), &RenderState::Current()->DefaultMaterial()) << c.name;
    EXPECT_TRUE(c.collider(*go)) << c.name;
    const Mesh& mesh = *filter->SharedMesh();
    // Compared by address: the filter must hold the shared mesh itself, not an equal copy.
    EXPECT_EQ(&mesh, Mesh::Primitive(c.type).get()) << c.name << ": shared per engine";
    Vector3 size = mesh.Bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 1e-4f) << c.name;
    EXPECT_EQ(mesh.Normals().size(), mesh.Vertices().size());
    EXPECT_EQ(mesh.Uv().size(), mesh.Vertices().size());
    EXPECT_EQ(mesh.Triangles().size() % 3, 0u);
    // Front faces wind clockwise seen from outside: the face normal agrees with the vertex normals.
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& t = mesh.Triangles();
    int wrong = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // The threshold is on the squared length, so it skips triangles whose cross product is
      // shorter than 1e-6; their direction would be noise.
      if (face.SqrMagnitude() < 1e-12f) continue;  // pole triangles may be degenerate
      // The sum of the three vertex normals is not normalised, since only the sign of the dot
      // product counts.
      if (Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
      // Outward normals point away from the centre (the plane's point up).
      Vector3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
      // For a convex shape around the origin, an outward face has a positive dot product with its
      // own centroid. The plane passes through the origin, where that product is 0, so it is
      // tested for facing up instead.
      if (c.type != PrimitiveType::Plane && Vector3::Dot(face, centroid) <= 0) ++wrong;
      if (c.type == PrimitiveType::Plane && face.y <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  EXPECT_EQ(CreatePrimitive(PrimitiveType::Cube, "Crate")->Name(), "Crate");
}

TEST_F(PrimitiveTest, PlaneColliderCoversTheMesh) {
  GameObject* plane = CreatePrimitive(PrimitiveType::Plane);
  plane->transform().SetPosition({0, -1, 0});
  // These bounds are in world space: moving the plane down by 1 moves their centre to y = -1,
  // while the size stays 10 by 10.
  Bounds b = plane->GetComponent<MeshCollider>()->Bounds();
  EXPECT_NEAR(b.size().x, 10, 1e-3f);
  EXPECT_NEAR(b.size().z, 10, 1e-3f);
  EXPECT_NEAR(b.center.y, -1, 1e-3f);
}

TEST_F(PrimitiveTest, RendererBoundsFollowTheTransform) {
  GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
  cube->transform().SetPosition({1, 2, 3});
  cube->transform().SetLocalScale({2, 1, 1});
  cube->transform().SetEulerAngles({0, 90, 0});
  // The box is aligned to the world axes. The cube is 2 long on its local x, and a quarter turn
  // about y lays that length along z. It turns about its own centre, so the centre stays at the
  // position.
  Bounds b = cube->GetComponent<MeshRenderer>()->Bounds();
  EXPECT_NEAR(b.center.x, 1, 1e-4f);
  EXPECT_NEAR(b.center.y, 2, 1e-4f);
  EXPECT_NEAR(b.size().x, 1, 1e-4f);  // the long side turned onto z
  EXPECT_NEAR(b.size().z, 2, 1e-4f);
}

TEST_F(PrimitiveTest, MeshEditsAreValidatedAndPrivateCopiesStayPrivate) {
  GameObject* a = CreatePrimitive(PrimitiveType::Cube);
  GameObject* b = CreatePrimitive(PrimitiveType::Cube);
  // Mesh() gives this filter a copy of its own. The edits below must not show in the cube of b,
  // which the last line checks by its height of 1.
  Mesh& own = a->GetComponent<MeshFilter>()->Mesh();
  EXPECT_NE(&own, b->GetComponent<MeshFilter>()->SharedMesh());
  const auto before = own.Triangles();
  Log::Clear();
  // Refused in turn for a count that is no multiple of three, an index past the last vertex and a
  // negative index. A refused call logs an error and leaves the old list whole.
  EXPECT_FALSE(own.SetTriangles({0, 1}));
  EXPECT_FALSE(own.SetTriangles({0, 1, 999}));
  EXPECT_FALSE(own.SetTriangles({0, -1, 2}));
  EXPECT_EQ(own.Triangles(), before);
  EXPECT_TRUE(Log::Contains("triangle", LogLevel::Error));
  own.SetVertices({{0, 0, 0}, {0, 3, 0}, {2, 0, 0}});
  EXPECT_TRUE(own.SetTriangles({0, 1, 2}));
  own.RecalculateNormals();
  // The edges (0,3,0) and (2,0,0) cross to (0,0,-6), which normalises to -z.
  EXPECT_NEAR(own.Normals()[0].z, -1, 1e-5f);  // clockwise seen from -z faces -z
  // The bounds follow the new vertices, whose y runs from 0 to 3.
  EXPECT_NEAR(own.Bounds().size().y, 3, 1e-5f);
  EXPECT_NEAR(b->GetComponent<MeshFilter>()->SharedMesh()->Bounds().size().y, 1, 1e-5f);
}

}  // namespace
}  // namespace platform
