/*
 * Loads small scenes from JSON text, lets a NavMeshSurface build from the colliders in its
 * hierarchy, and then probes the result with point samples, paths and walking agents. OnMesh turns
 * a sample into a yes or no for one spot, so the tests can place solid, moving, trigger and masked
 * objects and ask what became of the floor at their positions. The floors have their top at y = 0,
 * which is why the probes use that height. Building happens during the load unless buildOnLoad is
 * false, in which case BuildNavMesh must be called before there is data.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/scene_test_context.h"

namespace {

using namespace platform;

// The fixture hands RegisterNavigationTypes to the scene context because the scenes name
// navigation components by their type string.
class SurfaceScene : public ::testing::Test, public tether::testing::SceneTestContext {
 protected:
  SurfaceScene() : SceneTestContext({RegisterNavigationTypes}) {}
  // True when the mesh is right below `p` (the mesh floats up to a cell height above the floor).
  static bool OnMesh(Vector3 p, int mask = NavMesh::AllAreas) {
    // The 0.5 search may return the nearest edge of the mesh instead of the spot asked for, so the
    // horizontal offset is checked as well. Beside a wall, a probe at x = 0.9 could snap to mesh
    // near x = 1.0; that is 0.1 away and counts as off the mesh. Height is left out of the
    // comparison because the mesh does not lie exactly on the floor.
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 0.5f, mask) &&
           std::hypot(hit.position.x - p.x, hit.position.z - p.z) < 0.05f;
  }
};

TEST_F(SurfaceScene, BuildsFromTheStaticCollidersAndVolumesBelowItWhenTheSceneLoads) {
  // Elsewhere has its top at y = 0 like Floor but is a sibling of Level, so its place in the
  // hierarchy is what keeps it out. The other objects are children of Level and differ in body
  // type, trigger flag or component.
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
      {"name": "Floor", "position": [0, -0.25, 0], "components": [{"type": "BoxCollider", "size": [20, 0.5, 20]}]},
      {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 6]}]},
      {"name": "Crate", "position": [5, 0.5, 5],
       "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
      {"name": "Lift", "position": [-5, 0.5, 5],
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1, 2]}]},
      {"name": "Zone", "position": [-5, 1, -5], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
      {"name": "Road", "position": [6, 0, -6],
       "components": [{"type": "NavMeshModifierVolume", "area": "Road", "size": [4, 2, 4], "center": [0, 0, 0]}]}
    ]},
    {"name": "Elsewhere", "position": [40, -0.25, 0], "components": [{"type": "BoxCollider", "size": [10, 0.5, 10]}]}
  ]})"));
  auto* surface = Find("Level")->GetComponent<NavMeshSurface>();
  ASSERT_TRUE(surface->HasData()) << "built as the scene loaded, before the first frame";
  EXPECT_FALSE(surface->BuildPending());
  EXPECT_TRUE(OnMesh({-6, 0, 0}));
  EXPECT_FALSE(OnMesh({0, 0, 0})) << "the wall is solid";
  // The wall is 1 wide, so its face is at x = 0.5 and this point is just 0.4 from it.
  EXPECT_FALSE(OnMesh({0.9f, 0, 0})) << "and the mesh keeps an agent radius from it";
  EXPECT_TRUE(OnMesh({5, 0, 5})) << "a moving body is not level geometry";
  EXPECT_FALSE(OnMesh({-5, 0, 5})) << "a kinematic one is";
  EXPECT_TRUE(OnMesh({-5, 0, -5})) << "triggers are not";
  EXPECT_FALSE(OnMesh({40, 0, 0})) << "only what is below the surface counts";
  // The two masks together show that the volume replaced the area of the floor under it: the
  // centre of the patch answers to Road and no longer to Walkable.
  EXPECT_TRUE(OnMesh({6, 0, -6}, NavMesh::GetAreaMask("Road")));
  EXPECT_FALSE(OnMesh({6, 0, -6}, NavMesh::GetAreaMask("Walkable")));

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
  // Two corners would be a straight line. The wall covers z from -3 to 3 across the line z = 0, so
  // the route needs at least one turn.
  EXPECT_GT(path.corners.size(), 2u);
}

TEST_F(SurfaceScene, ObstacleCollidersStayOutOfTheBuildSoSwitchingOffOpensTheWay) {
  // Gate is 8 long in z, the same as the floor, so there is no way round it. Its box collider and
  // its obstacle have the same size, which makes the later result tell whether the collider was
  // built in.
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
      {"name": "Floor", "position": [0, -0.25, 0], "components": [{"type": "BoxCollider", "size": [20, 0.5, 8]}]},
      {"name": "Gate", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "size": [1, 2, 8]}, {"type": "NavMeshObstacle", "size": [1, 2, 8]}]}
    ]}]})"));
  NavMeshPath path;
  // A blocked route still returns true; the status is what says that the path stops short.
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // No frame runs and nothing is rebuilt before the next query. Had the collider been baked into
  // the mesh, the gap would remain and the path would stay partial.
  Find("Level/Gate")->GetComponent<NavMeshObstacle>()->SetEnabled(false);
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(SurfaceScene, LevelAssembledInCodeRebuildsAndAgentsMoveOn) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface", "buildOnLoad": false}], "children": [
      {"name": "Start", "position": [0, -0.25, 0], "components": [{"type": "BoxCollider", "size": [6, 0.5, 6]}]}
    ]},
    {"name": "Walker", "components": [{"type": "NavMeshAgent"}]}
  ]})"));
  auto* surface = Find("Level")->GetComponent<NavMeshSurface>();
  EXPECT_FALSE(surface->HasData());
  // A frame passes with buildOnLoad false, so the later build comes from the explicit call.
  Step();
  // Pieces added at load, then one build.
  for (int i = 1; i <= 2; ++i) {
    // Start covers x from -3 to 3, and the pieces centred at 6 and 12 cover 3 to 9 and 9 to 15.
    // The edges touch, so one build must join them into a single walkable strip.
    auto* piece = GameObject::Create("Piece", &Find("Level")->transform());
    piece->transform().SetPosition({6.0f * static_cast<float>(i), -0.25f, 0});
    piece->AddComponent<BoxCollider>()->size = {6, 0.5f, 6};
  }
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_TRUE(OnMesh({12, 0, 0}));
  auto* agent = Find("Walker")->GetComponent<NavMeshAgent>();
  // The agent was loaded when there was no mesh, and no frame has run since the build, yet it must
  // accept a destination at once.
  ASSERT_TRUE(agent->SetDestination({13, 0, 1}));
  RunFor(6.0f);
  EXPECT_NEAR(agent->transform().Position().x, 13.0f, 0.2f);

  // Both checks follow directly, without a frame in between: removing the data must take effect
  // immediately for queries and for the agent standing on the mesh.
  surface->RemoveData();
  EXPECT_FALSE(OnMesh({12, 0, 0}));
  EXPECT_FALSE(agent->IsOnNavMesh());
}

TEST_F(SurfaceScene, RoundAndMeshCollidersAndTheLayerMask) {
  // A layerMask of 1 has just bit 0 set, while layer 3 would need bit 3, the value 8. Ghost is a
  // child of Level and stands on the probed spot, so the mask alone excludes it. The ground
  // triangles are wound so that their cross products point up.
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface", "layerMask": 1}], "children": [
      {"name": "Ground", "components": [{"type": "MeshCollider",
        "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]], "triangles": [0, 2, 1, 0, 3, 2]}]},
      {"name": "Boulder", "position": [4, 0.5, 0], "components": [{"type": "SphereCollider", "radius": 1}]},
      {"name": "Post", "position": [-4, 1, 0], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}]},
      {"name": "Ghost", "layer": 3, "position": [0, 1, 4], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}
    ]}]})"));
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  EXPECT_FALSE(OnMesh({4, 0, 0}));
  EXPECT_FALSE(OnMesh({-4, 0, 0}));
  EXPECT_TRUE(OnMesh({0, 0, 4})) << "layer 3 is outside the surface's mask";
}

TEST_F(SurfaceScene, DestroyingSurfacesAgentsAndObstaclesMidWalkIsSafe) {
  const std::string level = R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
      {"name": "Floor", "position": [0, -0.25, 0], "components": [{"type": "BoxCollider", "size": [20, 0.5, 20]}]},
      {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "NavMeshObstacle"}]}
    ]},
    {"name": "A", "position": [-6, 0, 0], "components": [{"type": "NavMeshAgent"}]},
    {"name": "B", "position": [-6, 0, 3], "components": [{"type": "NavMeshAgent"}]}
  ]})";
  // Both agents are still walking when the second load arrives: 12 units lie ahead and they have
  // had half a second.
  for (int round = 0; round < 2; ++round) {  // the second load replaces everything of the first
    ASSERT_TRUE(LoadScene(level));
    ASSERT_TRUE(Find("A")->GetComponent<NavMeshAgent>()->SetDestination({6, 0, 0}));
    ASSERT_TRUE(Find("B")->GetComponent<NavMeshAgent>()->SetDestination({6, 0, 3}));
    RunFor(0.5f);
  }
  Destroy(Find("Level/Crate"));
  Destroy(Find("A"));
  RunFor(0.5f);
  // B is not a child of Level, so this pointer outlives the destruction of the surface and its
  // floor.
  auto* b = Find("B")->GetComponent<NavMeshAgent>();
  Destroy(Find("Level"));
  Log::SetEcho(false);
  RunFor(0.5f);
  Log::SetEcho(true);
  EXPECT_FALSE(b->IsOnNavMesh());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, NavMesh::AllAreas));
}

TEST_F(SurfaceScene, SurfaceWithNothingBelowItSaysSo) {
  Log::SetEcho(false);
  ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Empty", "components": [{"type": "NavMeshSurface"}]}]})"));
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("NavMeshSurface 'Empty': no geometry to build from", LogLevel::Error));
  EXPECT_FALSE(Find("Empty")->GetComponent<NavMeshSurface>()->HasData());
  // The error was logged during the load. Three more frames must leave the count at one, which
  // shows that a failed build is not attempted again per frame.
  Step(3);  // no retry every frame
  int n = 0;
  for (auto& l : Log::Lines()) n += l.text.find("no geometry") != std::string::npos;
  EXPECT_EQ(n, 1);
}

}  // namespace
