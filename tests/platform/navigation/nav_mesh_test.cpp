/*
 * Exercises the NavMesh queries and the surface build on geometry passed in directly, without
 * loading a scene. Two fixtures set the stage: one floor crossed by a strip of a second area, and
 * one floor with a box in the middle. Both fill the sources held by the base class and build in
 * their constructor, so a test that changes the sources or the surface settings has to call Build
 * again before it queries. Areas and their costs are reached through static calls rather than
 * through the fixture, so a test that changes a cost puts it back.
 */
#include "platform/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_areas.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_modifier_volume.h"
#include "tests/platform/navigation/nav_test_world.h"

namespace {

using platform::Log;
using platform::NavMesh;
using platform::NavMeshAgent;
using platform::NavMeshHit;
using platform::NavMeshModifierVolume;
using platform::NavMeshPath;
using platform::NavMeshPathStatus;
using platform::Vector3;

// The strip is 30 long in z while the floor is 20, so it reaches past both edges and cuts the
// walkable floor into two separate parts.
class AreaWorld : public tether::testing::NavTestWorld {
 protected:
  // A "Road" strip across the whole floor at x in [2, 4].
  AreaWorld() {
    Floor(10, 10);
    auto* go = platform::GameObject::Create("Road", &surfaceObject->transform());
    go->transform().SetPosition({3, 0, 0});
    road = go->AddComponent<NavMeshModifierVolume>();
    road->area = "Road";
    road->size = {2, 2, 30};
    road->center = {0, 0, 0};
    // Build passes on the sources, so the volume has to be put into them by hand.
    sources.AddVolume(road->WorldVolume());
    // A fatal ASSERT cannot be used in a constructor, because it returns from the function, so a
    // failed build is reported with EXPECT.
    EXPECT_TRUE(Build());
    // Looked up after the area name has come into use, since an unknown name gives a mask of 0.
    roadMask = NavMesh::GetAreaMask("Road");
  }
  NavMeshModifierVolume* road = nullptr;
  int roadMask = 0;
};

TEST_F(AreaWorld, AreaNamesMapToIdsAndMasks) {
  // The mask is one bit at the position of the id, so an id of 3 would give 8. An unknown name
  // gives -1 as an id but 0 as a mask, and a mask of 0 matches no area.
  int id = NavMesh::GetAreaFromName("Road");
  EXPECT_GE(id, 3);
  EXPECT_EQ(roadMask, 1 << id);
  EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
  EXPECT_EQ(NavMesh::GetAreaFromName("No Such Area"), -1);
  EXPECT_EQ(NavMesh::GetAreaMask("No Such Area"), 0);
}

TEST_F(AreaWorld, NearestPointRespectsTheAreaMask) {
  const int walkable = NavMesh::GetAreaMask("Walkable");
  struct Case {
    Vector3 from;
    int mask;
    float maxDistance;
    bool found;
    float x;  // expected x of the hit, within a cell or two
    // The mask of the area that was hit, not the mask of the query: searching with AllAreas from x
    // = -3 must report Walkable alone.
    int hitMask;
  } cases[] = {
      {{-3, 0, 0}, NavMesh::AllAreas, 1, true, -3, walkable},
      {{-3, 0, 0}, roadMask, 6, true, 2, roadMask},  // the road's near edge
      {{-3, 0, 0}, roadMask, 3, false, 0, 0},        // the road is 5 away
      {{3, 0, 0}, NavMesh::AllAreas, 1, true, 3, roadMask},
      {{2.6f, 0, 0}, walkable, 2, true, 2, walkable},  // off the road, on the nearer side
      {{3, 0, 0}, 0, 5, false, 0, 0},
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    bool found = NavMesh::SamplePosition(c.from, hit, c.maxDistance, c.mask);
    SCOPED_TRACE(testing::Message() << "from x " << c.from.x << " mask " << c.mask << " within "
                                    << c.maxDistance);
    ASSERT_EQ(found, c.found);
    EXPECT_EQ(hit.hit, c.found);
    // On a miss the position, mask and distance are not examined; the hit flag must still agree
    // with the return value.
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.x, 0.35f);
    EXPECT_EQ(hit.mask, c.hitMask);
    EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.from), 1e-4f);
  }
}

TEST_F(AreaWorld, PathsKeepToTheirAreas) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Clears the Road bit and leaves the others set.
  const int walkableOnly = NavMesh::AllAreas & ~roadMask;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {8, 0, 0}, walkableOnly, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "the road splits the floor for this mask";
  // The strip begins at x = 2, so a partial path has to end at its near edge instead of jumping
  // across.
  EXPECT_LT(path.corners.back().x, 2.1f);

  NavMeshAgent* agent = Agent({-5, 0, 0});
  agent->areaMask = walkableOnly;
  // The agent accepts a goal it cannot reach, walks the partial path and must still be on the near
  // side after six seconds.
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
  RunFor(6.0f);
  EXPECT_LT(agent->transform().Position().x, 2.1f);
}

TEST_F(AreaWorld, ExpensiveAreasAreWalkedAroundWhenThereIsAWay) {
  // A short road patch in the middle of the floor, costly to cross.
  sources.volumes.clear();
  platform::NavMeshAreaVolume mud;
  mud.center = {0, 0, 0};
  mud.halfExtents = {1, 1, 2};
  mud.area = platform::NavMeshAreas::Define("Mud");
  sources.AddVolume(mud);
  ASSERT_TRUE(Build());
  // At cost 1 the straight line of length 10 is best. At cost 50, crossing the 2 units of mud
  // costs about 100, while the detour past a corner at (1, 2) is two legs of about 4.47 plus 2,
  // roughly 10.9 in all. Costs apply to the next query without a rebuild.
  NavMesh::SetAreaCost(mud.area, 1);
  NavMeshPath cheap, dear;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, cheap));
  NavMesh::SetAreaCost(mud.area, 50);
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, dear));
  NavMesh::SetAreaCost(mud.area, 1);
  EXPECT_NEAR(cheap.Length(), 10.0f, 0.1f);
  EXPECT_GT(dear.Length(), 10.5f);
  EXPECT_EQ(NavMesh::GetAreaCost(mud.area), 1.0f);
}

TEST_F(AreaWorld, NotWalkableVolumeCutsAHole) {
  platform::NavMeshAreaVolume hole;
  // The hole covers -6 to -4 in x and z, so the second probe at z = -7 lies one unit outside it.
  hole.center = {-5, 0, -5};
  hole.halfExtents = {1, 1, 1};
  hole.area = NavMesh::GetAreaFromName("Not Walkable");
  sources.AddVolume(hole);
  ASSERT_TRUE(Build());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, -7}, hit, 0.5f, NavMesh::AllAreas));
}

class BoxWorld : public tether::testing::NavTestWorld {
 protected:
  BoxWorld() {
    Floor(10, 10);
    // Box ignores the y of the centre and stands the box on the floor. It covers x from -1 to 1
    // and z from -3 to 3.
    Box({0, 0, 0}, {1, 1, 3});
    EXPECT_TRUE(Build());
  }
};

TEST_F(BoxWorld, PathGoesAroundTheBoxAndRaysStopAtIt) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.corners.size(), 2u);
  EXPECT_GT(path.Length(), 12.5f);
  EXPECT_NEAR(path.corners.front().x, -6, 1e-3f);
  EXPECT_NEAR(path.corners.back().x, 6, 1e-3f);

  NavMeshHit hit;
  // Raycast returns true when something blocks the way. The box face is at x = -1 and the mesh
  // ends an agent radius of 0.5 before it, hence -1.5. At z = -5 the ray passes clear of the box.
  EXPECT_TRUE(NavMesh::Raycast({-6, 0, 0}, {6, 0, 0}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, -1.5f, 0.35f);
  EXPECT_FALSE(NavMesh::Raycast({-6, 0, -5}, {6, 0, -5}, hit, NavMesh::AllAreas));

  // The path still holds the corners of the earlier success, so this also checks that a failed
  // query empties it.
  EXPECT_FALSE(NavMesh::CalculatePath({-6, 0, 0}, {60, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
}

TEST_F(BoxWorld, BadQueryArgumentsFindNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({nan, 0, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({-6, 0, 0}, hit, -1, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({-6, 0, 0}, hit, nan, NavMesh::AllAreas));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({-6, 0, 0}, {nan, 0, 0}, NavMesh::AllAreas, path));
}

TEST_F(BoxWorld, FailedBuildKeepsTheOldMeshAndSaysWhy) {
  Log::SetEcho(false);
  platform::NavMeshBuildSources empty;
  // The constructor already built a mesh, and the failed attempt must leave that one in use.
  EXPECT_FALSE(surface->BuildNavMesh(empty));
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("NavMeshSurface 'Level': no geometry to build from", platform::LogLevel::Error));
  EXPECT_TRUE(surface->HasData());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({-6, 0, 0}, hit, 0.3f, NavMesh::AllAreas));
}

TEST_F(BoxWorld, OddSettingsAreClampedRatherThanTrusted) {
  // These values are unusable as they stand: a zero cell size, a radius that is not a number and a
  // huge tile. The build must still succeed, and the settings stored with the data show the radius
  // really used.
  surface->cellSize = 0;
  surface->agentRadius = std::numeric_limits<float>::quiet_NaN();
  surface->tileSize = 100000;
  ASSERT_TRUE(Build());
  EXPECT_GT(surface->Data()->PolygonCount(), 0);
  EXPECT_EQ(surface->Data()->Settings().agentRadius, 0.5f);

  platform::NavMeshBuildSources bad;
  // A proper triangle comes first, so the refusal is due to the index 99 and not to a lack of
  // geometry.
  bad.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  bad.indices.push_back(99);
  bad.indices.push_back(0);
  bad.indices.push_back(1);
  Log::SetEcho(false);
  EXPECT_FALSE(surface->BuildNavMesh(bad));
  Log::SetEcho(true);
  EXPECT_TRUE(Log::Contains("index is out of range"));
}

TEST_F(BoxWorld, DisabledSurfaceLeavesTheWorldUntilEnabled) {
  NavMeshHit hit;
  surface->SetEnabled(false);
  EXPECT_FALSE(NavMesh::SamplePosition({-6, 0, 0}, hit, 0.3f, NavMesh::AllAreas));
  // Nothing is rebuilt here, so the surface must have kept its data while disabled. RemoveData, in
  // contrast, clears the mesh of a surface that is still enabled.
  surface->SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition({-6, 0, 0}, hit, 0.3f, NavMesh::AllAreas));
  surface->RemoveData();
  EXPECT_FALSE(NavMesh::SamplePosition({-6, 0, 0}, hit, 0.3f, NavMesh::AllAreas));
}

}  // namespace
