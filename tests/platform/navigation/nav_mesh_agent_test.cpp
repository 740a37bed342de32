/*
 * Runs navigation agents on a square floor with one box in the middle and checks where they go,
 * how they stop and what survives changes to the mesh. The fixture builds the mesh before a test
 * adds its agent. Tests then give a destination, let frames pass with Step or RunFor, and read the
 * agent's transform, since that is where the movement shows. The log's echo and the time scale are
 * static settings shared by the whole program, so a test that changes one puts it back before it
 * ends.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh.h"
#include "tests/platform/navigation/nav_test_world.h"

namespace {

using platform::Log;
using platform::NavMeshAgent;
using platform::Vector3;

// Ignores y, because the mesh does not lie exactly at floor height and agents stand on the mesh.
float FlatDistance(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A wall-like box across the straight line from (-6, 0, 0) to (6, 0, 0).
class AgentAroundBox : public tether::testing::NavTestWorld {
 protected:
  // Floor and box have to be in place before Build for the mesh to include them. The check is an
  // EXPECT because the ASSERT macros return from the function and cannot be used in a constructor.
  AgentAroundBox() {
    Floor(10, 10);
    Box({0, 0, 0}, {1.0f, 1.0f, 3.0f});
    EXPECT_TRUE(Build());
  }
  // Matches the half sizes given to Box, which covers 2 by 6 units of floor. A point exactly on a
  // face counts as outside.
  static bool InsideBox(Vector3 p) { return std::fabs(p.x) < 1.0f && std::fabs(p.z) < 3.0f; }
};

TEST_F(AgentAroundBox, WalksAroundTheBoxAndStopsWithinItsStoppingDistance) {
  NavMeshAgent* agent = Agent({-6, 0, 0});
  agent->stoppingDistance = 0.75f;
  const Vector3 goal{6, 0, 0};
  ASSERT_TRUE(agent->SetDestination(goal));

  float widest = 0, fastest = 0;
  bool enteredBox = false;
  // Sampling during the run catches a passage through the box or a burst of speed that the end
  // position alone would not show.
  RunFor(10.0f, [&] {
    Vector3 p = agent->transform().Position();
    widest = std::fmax(widest, std::fabs(p.z));
    fastest = std::fmax(fastest, agent->Velocity().Magnitude());
    enteredBox |= InsideBox(p);
  });
  Vector3 end = agent->transform().Position();
  EXPECT_FALSE(enteredBox);
  EXPECT_GT(widest, 3.0f) << "the straight line is blocked: the agent must pass a box end";
  EXPECT_LE(fastest, agent->speed + 1e-3f);
  EXPECT_LE(FlatDistance(end, goal), agent->stoppingDistance + 1e-3f);
  EXPECT_GT(FlatDistance(end, goal), 0.25f) << "it stops at the stopping distance, not on the goal";
  EXPECT_LT(agent->Velocity().Magnitude(), 0.01f);
  EXPECT_LE(agent->RemainingDistance(), agent->stoppingDistance + 1e-3f);
  // Thirty more frames, half a second, to show that the agent has settled and is not creeping on.
  Step(30);
  EXPECT_LT(FlatDistance(agent->transform().Position(), end), 1e-3f) << "it stays stopped";
}

TEST_F(AgentAroundBox, RemainingDistanceFollowsThePath) {
  NavMeshAgent* agent = Agent({-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  // The path may be ready at once or still pending, so both are accepted here. After one frame it
  // has to be there.
  EXPECT_TRUE(agent->PathPending() || agent->HasPath());
  Step();
  EXPECT_TRUE(agent->HasPath());
  platform::NavMeshPath path;
  // Planned from where the agent stands now, since the Step above may already have moved it.
  ASSERT_TRUE(platform::NavMesh::CalculatePath(agent->transform().Position(), {6, 0, 0},
                                               platform::NavMesh::AllAreas, path));
  EXPECT_NEAR(agent->RemainingDistance(), path.Length(), 0.3f);
  // The straight line is 12 long. Round a box end, passing about half a unit outside its corners,
  // the way is roughly 14.4.
  EXPECT_GT(agent->RemainingDistance(), 12.5f) << "around the box, not through it";
}

// Reads the agent's position in the frame hooks around the navigation phase.
struct PositionProbe : platform::Component {
  // Must be set before the first frame, because both hooks use it without a check.
  platform::Transform* agent = nullptr;
  Vector3 inUpdate, inLateUpdate;
  void Update() override { inUpdate = agent->Position(); }
  void LateUpdate() override { inLateUpdate = agent->Position(); }
};

TEST_F(AgentAroundBox, AgentsMoveAfterUpdateAndBeforeLateUpdate) {
  // A lane at z = -6 passes well clear of the box, which ends at |z| = 3, so the walk is a
  // straight line along +x. Later tests use the same lane.
  NavMeshAgent* agent = Agent({-6, 0, -6});
  auto* probe = platform::GameObject::Create("Probe")->AddComponent<PositionProbe>();
  probe->agent = &agent->transform();
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(1.0f);
  Vector3 before = probe->inUpdate;
  Step();
  // Update runs before this frame's movement, so it sees where the previous frame left the agent,
  // which is still further along than the reading before it.
  EXPECT_GT(probe->inUpdate.x, before.x);
  EXPECT_GT(probe->inLateUpdate.x, probe->inUpdate.x) << "moved between the two hooks of one frame";
  // Nothing moves the agent after LateUpdate, so the hook saw the final position of the frame.
  EXPECT_EQ(probe->inLateUpdate, agent->transform().Position());
}

TEST_F(AgentAroundBox, FacesWhereItWalksAtItsAngularSpeed) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  agent->angularSpeed = 90;
  agent->transform().SetEulerAngles({0, 180, 0});  // facing away from the goal
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  Step();
  float firstTurn =
      platform::Quaternion::Angle(platform::Quaternion::Euler(0, 180, 0), agent->transform().Rotation());
  // A frame lasts 1/60 second, so 90 degrees per second allows 1.5 degrees in the first one.
  EXPECT_LE(firstTurn, 90.0f / 60.0f + 1e-2f);
  RunFor(3.0f);
  Vector3 fwd = agent->transform().Forward();
  // The goal lies at yaw 90, a quarter turn from the start, which takes about one second at this
  // speed. A forward x above 0.95 means within about 18 degrees of the goal's direction.
  EXPECT_GT(fwd.x, 0.95f);
}

TEST_F(AgentAroundBox, DestinationReadsThePointOnTheMeshInUse) {
  NavMeshAgent* agent = Agent({-6, 0, 0});
  // Above the floor, and past the floor's edge (the mesh ends an agent radius inside it).
  ASSERT_TRUE(agent->SetDestination({6, 1.5f, 2}));
  EXPECT_NEAR(agent->Destination().y, 0.0f, 0.3f);
  EXPECT_NEAR(agent->Destination().x, 6.0f, 0.05f);
  ASSERT_TRUE(agent->SetDestination({6, 0, 10.8f}));
  Step();
  // The floor ends at z = 10 and the mesh half a unit earlier, so a request for 10.8 is pulled
  // back to about 9.5.
  EXPECT_NEAR(agent->Destination().z, 9.5f, 0.35f);
  EXPECT_LT(agent->Destination().z, 9.6f);
}

TEST_F(AgentAroundBox, StopFlagHaltsAndResumesOnTheSamePath) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(1.0f);
  agent->isStopped = true;
  // Time to brake, so that the position held next is one at rest.
  RunFor(1.5f);
  Vector3 held = agent->transform().Position();
  EXPECT_LT(agent->Velocity().Magnitude(), 0.01f);
  RunFor(0.5f);
  EXPECT_LT(FlatDistance(agent->transform().Position(), held), 1e-3f);
  // Stopping keeps the path, which is why clearing the flag is enough to go on without a new
  // SetDestination.
  EXPECT_TRUE(agent->HasPath());
  agent->isStopped = false;
  RunFor(5.0f);
  EXPECT_LT(FlatDistance(agent->transform().Position(), {6, 0, -6}), 0.2f);
}

TEST_F(AgentAroundBox, DisabledAgentIsNotActiveAndDoesNotMove) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(0.5f);
  EXPECT_TRUE(agent->IsActiveAndEnabled());
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->IsActiveAndEnabled());
  Vector3 held = agent->transform().Position();
  // The refused request is expected to log, so echo is off just around it.
  Log::SetEcho(false);
  EXPECT_FALSE(agent->SetDestination({6, 0, 6}));
  Log::SetEcho(true);
  RunFor(1.0f);
  // Compared exactly: a disabled agent must leave its transform untouched.
  EXPECT_EQ(agent->transform().Position(), held);
  EXPECT_FALSE(agent->HasPath());

  // Enabled again it has no destination until it gets one.
  agent->SetEnabled(true);
  RunFor(0.5f);
  EXPECT_LT(FlatDistance(agent->transform().Position(), held), 0.05f);
  // The component itself is still enabled here; the inactive object alone must make it count as
  // inactive.
  agent->gameObject().SetActive(false);
  EXPECT_FALSE(agent->IsActiveAndEnabled());
}

TEST_F(AgentAroundBox, FollowsItsTransformWhenCodeMovesIt) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(0.5f);
  // Written straight to the transform, not through Warp. The agent has to take over the new
  // position instead of pulling the object back to its old lane, and then plan from there.
  agent->transform().SetPosition({-6, 0, 6});
  Step();
  EXPECT_LT(FlatDistance(agent->transform().Position(), {-6, 0, 6}), 0.2f);
  RunFor(8.0f);
  EXPECT_LT(FlatDistance(agent->transform().Position(), {6, 0, -6}), 0.2f) << "it keeps its destination";
}

TEST_F(AgentAroundBox, WarpDropsThePathAndPlacesOnTheMesh) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(0.5f);
  // The point is half a unit above the floor, and the agent is expected down on the mesh. Unlike a
  // move of the transform, Warp forgets the destination, so the agent stays where it was put.
  ASSERT_TRUE(agent->Warp({4, 0.5f, 4}));
  EXPECT_NEAR(agent->transform().Position().y, 0.0f, 0.3f);
  EXPECT_FALSE(agent->HasPath());
  RunFor(0.5f);
  EXPECT_LT(FlatDistance(agent->transform().Position(), {4, 0, 4}), 0.01f);
  // Thirty units past the floor's edge there is no mesh to land on, so the call reports failure.
  EXPECT_FALSE(agent->Warp({40, 0, 40}));
}

TEST_F(AgentAroundBox, AgentFarFromTheMeshWarnsOnceAndRefusesADestination) {
  Log::SetEcho(false);
  NavMeshAgent* agent = Agent({40, 0, 40}, "Stray");
  // Several frames, so that a warning repeated on each frame would push the count below past one.
  Step(3);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0, 0, 6}));
  Log::SetEcho(true);
  int warnings = 0;
  for (auto& l : Log::Lines())
    if (l.text.find("'Stray' is not close enough") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Log::Contains("SetDestination needs an agent placed on a navigation mesh"));
}

TEST_F(AgentAroundBox, KeepsItsDestinationAcrossARebuild) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(0.5f);
  surface->RemoveData();
  // Checked with no frame in between: removing the data takes effect at once, as does the Build
  // further down.
  EXPECT_FALSE(agent->IsOnNavMesh());
  Log::SetEcho(false);
  RunFor(0.5f);
  Log::SetEcho(true);
  Vector3 held = agent->transform().Position();
  ASSERT_TRUE(Build());
  EXPECT_TRUE(agent->IsOnNavMesh());
  RunFor(6.0f);
  // The agent stood still without a mesh, so this distance shows that it set off again by itself,
  // with no second SetDestination.
  EXPECT_GT(FlatDistance(agent->transform().Position(), held), 1.0f);
  EXPECT_LT(FlatDistance(agent->transform().Position(), {6, 0, -6}), 0.2f);
}

TEST_F(AgentAroundBox, NoTimePassesNoMovement) {
  NavMeshAgent* agent = Agent({-6, 0, -6});
  ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
  RunFor(0.5f);
  platform::Time::SetTimeScale(0);
  // One frame at scale 0 before the position is noted, so the comparison covers frames in which no
  // time passes.
  Step();
  Vector3 held = agent->transform().Position();
  RunFor(1.0f);
  EXPECT_EQ(agent->transform().Position(), held);
  // Left at 0, the scale would freeze agents in the tests that run after this one.
  platform::Time::SetTimeScale(1);
}

TEST_F(AgentAroundBox, CrowdGrowsPastItsFirstCapacityWithoutLosingRequests) {
  // 70 agents in lanes, each sent 13 units along +x; the crowd starts with room for 64, so it grows while
  // the first 64 are already under way.
  std::vector<NavMeshAgent*> agents;
  auto add = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      // Five agents to a row, 1.2 apart: agent 7 starts at x = -9 + 2 * 1.2 = -6.6 and z = -9 + 1
      // * 1.2 = -7.8. The rightmost column starts at x = -4.2, so its goals at 8.8 still lie on
      // the mesh.
      float x = -9.0f + static_cast<float>(i % 5) * 1.2f;
      float z = -9.0f + static_cast<float>(i / 5) * 1.2f;
      agents.push_back(Agent({x, 0, z}));
    }
    // New agents get a frame to be placed on the mesh before they are given a destination.
    Step();
    for (int i = from; i < to; ++i) {
      ASSERT_TRUE(agents[i]->IsOnNavMesh());
      Vector3 p = agents[i]->transform().Position();
      ASSERT_TRUE(agents[i]->SetDestination({p.x + 13, 0, p.z}));
    }
  };
  add(0, 64);
  RunFor(0.5f);
  std::vector<Vector3> before;
  for (NavMeshAgent* a : agents) before.push_back(a->transform().Position());
  add(64, 70);
  RunFor(15.0f);
  int arrived = 0;
  for (size_t i = 0; i < agents.size(); ++i) {
    Vector3 p = agents[i]->transform().Position();
    // before holds the first 64 positions, so this picks the agents that were walking when the
    // crowd grew. Had growth dropped their requests, they would not cover 6 more units of their
    // 13.
    if (i < before.size()) {
      EXPECT_GT(p.x - before[i].x, 6.0f) << "agent " << i;
    }
    // Measured against the destination in use, which is the requested point moved onto the mesh.
    if (FlatDistance(p, agents[i]->Destination()) < 1.0f) ++arrived;
  }
  // Lanes that meet the box squeeze into their neighbours' goals; most still arrive.
  EXPECT_GE(arrived, 56);
}

}  // namespace
