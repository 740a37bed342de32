/*
 * Checks that obstacles cut holes into a finished navigation mesh, and that the holes follow when
 * an obstacle is moved, turned, reshaped or switched off. OnMesh probes single points, while path
 * queries and walking agents show the effect on routes. Several tests query right after a change
 * without running a frame, so a change has to show in the next query. Agents plan again by
 * themselves when the mesh under their route changes.
 */
#include "platform/navigation/nav_mesh_obstacle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/navigation/nav_mesh.h"
#include "tests/platform/navigation/nav_test_world.h"

namespace {

using platform::NavMesh;
using platform::NavMeshAgent;
using platform::NavMeshHit;
using platform::NavMeshObstacle;
using platform::NavMeshPath;
using platform::NavMeshPathStatus;
using platform::Vector3;

class ObstacleWorld : public tether::testing::NavTestWorld {
 protected:
  ObstacleWorld() {
    // A corridor from -10 to 10 along x and -5 to 5 along z, narrow enough for one long obstacle
    // to close.
    Floor(10, 5);
    EXPECT_TRUE(Build());
  }
  NavMeshObstacle* Obstacle(Vector3 at, Vector3 size) {
    auto* go = platform::GameObject::Create("Obstacle");
    go->transform().SetPosition(at);
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->size = size;
    return o;
  }
  static bool OnMesh(Vector3 p) {
    // Across only: the mesh floats up to a cell height above the floor.
    NavMeshHit hit;
    // Inside a hole the nearest mesh point is on the hole's rim, so a successful sample is not
    // enough: the point found must also lie straight above or below p.
    return NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas) &&
           std::hypot(hit.position.x - p.x, hit.position.z - p.z) < 0.05f;
  }
  // Walks an agent from x = -7 to x = 7 along z = 0; returns the widest |z| on the way.
  float Walk(NavMeshAgent* agent, float goalX) {
    // Checked with EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(agent->SetDestination({goalX, 0, 0}));
    float widest = 0;
    RunFor(8.0f, [&] { widest = std::fmax(widest, std::fabs(agent->transform().Position().z)); });
    EXPECT_LT(std::fabs(agent->transform().Position().x - goalX), 0.2f);
    return widest;
  }
};

TEST_F(ObstacleWorld, CarvedObstacleMakesTheAgentGoAroundAndSwitchingItOffOpensTheWay) {
  NavMeshObstacle* block = Obstacle({0, 0.5f, 0}, {1, 1, 3});
  NavMeshAgent* agent = Agent({-7, 0, 0});
  float around = Walk(agent, 7);
  // The hole is the box widened by the agent radius: |z| < 2 is closed.
  EXPECT_GT(around, 2.0f);

  block->SetEnabled(false);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({7, 0, 0}, {-7, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The two corners are just the start and the end.
  EXPECT_EQ(path.corners.size(), 2u) << "a straight line once the hole is filled";
  float straight = Walk(agent, -7);
  EXPECT_LT(straight, 0.2f);

  block->SetEnabled(true);
  ASSERT_TRUE(NavMesh::CalculatePath({-7, 0, 0}, {7, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_GT(path.corners.size(), 2u);
}

TEST_F(ObstacleWorld, HoleIsWidenedByTheAgentRadius) {
  // The hole reaches about 1.0 from the centre. A point at 0.8 is outside the box itself yet
  // closed, and one at 1.5 is open.
  Obstacle({0, 0.5f, 0}, {1, 1, 1});
  // Half size 0.5 plus the agent radius 0.5 (and a cell of rounding).
  EXPECT_FALSE(OnMesh({0.8f, 0, 0}));
  EXPECT_FALSE(OnMesh({0, 0, -0.8f}));
  EXPECT_TRUE(OnMesh({1.5f, 0, 0}));
  EXPECT_TRUE(OnMesh({0, 0, 1.5f}));
}

TEST_F(ObstacleWorld, ObstacleAcrossTheCorridorLeavesOnlyAPartialPathUntilSwitchedOff) {
  // Twelve units deep in a corridor of ten, so there is no way round either end.
  NavMeshObstacle* wall = Obstacle({0, 0.5f, 0}, {1, 1, 12});
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-7, 0, 0}, {7, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // A partial path ends on the near side of the wall, at the closest point that can be reached.
  EXPECT_LT(path.corners.back().x, 0.0f);

  NavMeshAgent* agent = Agent({-7, 0, 0});
  ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
  Step();
  EXPECT_LT(agent->Destination().x, -0.9f) << "the destination in use is the reachable end";
  RunFor(4.0f);
  EXPECT_LT(agent->transform().Position().x, -1.0f);

  wall->gameObject().SetActive(false);
  // No new SetDestination is given: the agent still knows the goal it was first asked to reach.
  RunFor(6.0f);
  EXPECT_NEAR(agent->transform().Position().x, 7.0f, 0.2f) << "the agent plans again once the tiles change";
}

TEST_F(ObstacleWorld, MovingAnObstacleMovesItsHole) {
  NavMeshObstacle* o = Obstacle({-4, 0.5f, 0}, {1, 1, 1});
  EXPECT_FALSE(OnMesh({-4, 0, 0}));
  o->transform().SetPosition({-4.05f, 0.5f, 0});  // below the move threshold: no re-carve
  EXPECT_FALSE(OnMesh({-4, 0, 0}));
  o->transform().SetPosition({4, 0.5f, 0});
  // The old hole must be filled as well as the new one cut.
  EXPECT_TRUE(OnMesh({-4, 0, 0}));
  EXPECT_FALSE(OnMesh({4, 0, 0}));
}

TEST_F(ObstacleWorld, TurnedBoxCarvesAlongItsOwnAxes) {
  NavMeshObstacle* o = Obstacle({0, 0.5f, 0}, {6, 1, 0.2f});  // long along its x
  // The hole reaches 3 + 0.5 along the box and 0.1 + 0.5 across it, so 2.5 is closed one way and
  // open the other.
  EXPECT_FALSE(OnMesh({2.5f, 0, 0}));
  EXPECT_TRUE(OnMesh({0, 0, 2.5f}));
  o->transform().SetEulerAngles({0, 90, 0});  // its x now runs along world -z
  EXPECT_TRUE(OnMesh({2.5f, 0, 0}));
  EXPECT_FALSE(OnMesh({0, 0, 2.5f}));
  o->transform().SetEulerAngles({0, 45, 0});
  Vector3 along = o->transform().Right() * 2.5f;
  EXPECT_FALSE(OnMesh(along));
  // This point is about (1.77, 1.77) in x and z. A hole cut from the turned box's axis-aligned
  // bounds would reach about 2.7 each way and close it, so the hole has to follow the box's own
  // axes.
  EXPECT_TRUE(OnMesh(o->transform().Forward() * 2.5f));
}

TEST_F(ObstacleWorld, CapsuleAndNonCarvingObstacles) {
  NavMeshObstacle* c = Obstacle({3, 1, 0}, {1, 1, 1});
  c->shape = platform::NavMeshObstacleShape::Capsule;
  c->radius = 0.5f;
  c->height = 2;
  // The capsule's radius of 0.5 plus the agent's 0.5 closes everything up to about 1.0 from the
  // centre.
  EXPECT_FALSE(OnMesh({3, 0, 0.8f}));
  EXPECT_TRUE(OnMesh({3, 0, 1.5f}));
  // Turning carving off must fill the hole that is already there, not just prevent new ones.
  c->carving = false;
  EXPECT_TRUE(OnMesh({3, 0, 0}));
}

TEST_F(ObstacleWorld, ObstacleHighAboveTheFloorCarvesNothing) {
  Obstacle({0, 4.0f, 0}, {1, 1, 1});  // bottom at 3.5, above the agent height
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  Obstacle({3, 2.0f, 0}, {1, 1, 1});  // bottom at 1.5: nobody fits under it
  EXPECT_FALSE(OnMesh({3, 0, 0}));
}

TEST_F(ObstacleWorld, ObstacleWaitsForTheMeshAndSurvivesARebuild) {
  surface->RemoveData();
  // There is no mesh to cut yet; the hole has to appear once Build supplies one.
  Obstacle({0, 0.5f, 0}, {1, 1, 1});
  ASSERT_TRUE(Build());
  EXPECT_FALSE(OnMesh({0, 0, 0}));
  // A second build replaces the mesh that was cut, so the hole must be cut again.
  ASSERT_TRUE(Build());
  EXPECT_FALSE(OnMesh({0, 0, 0}));
  // Shows that a mesh is there at all, so the closed point above is due to the hole.
  EXPECT_TRUE(OnMesh({3, 0, 0}));
}

}  // namespace
