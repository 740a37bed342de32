// The ragdoll's body flags in both states, forces that reach every body only while on, the wall-hit rule at
// its inclusive threshold, and the shipped person rig falling as one jointed body.
#include "game/enemies/ragdoll_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/collider_listener.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::RagdollController;
using platform::Rigidbody;
using platform::RigidbodyConstraints;
using platform::Vector3;
using namespace tether::testing::enemies;

// The defaulted comparison covers all five fields, so one EXPECT_EQ checks a limb completely and a
// flag added later is included without further work.
struct BodyFlags {
  bool colliderOn, kinematic, gravity;
  RigidbodyConstraints constraints;
  bool projection;
  bool operator==(const BodyFlags&) const = default;
};

// Reads through the joint without a check, so it fits the limbs in ragDollParts only. The hips are
// not in that list, and the tests check them apart.
BodyFlags LimbFlags(const RagdollController::RagDollPart& p) {
  return {p.collider->Enabled(), p.rigidbody->isKinematic, p.rigidbody->useGravity, p.rigidbody->constraints,
          p.joint->enableProjection};
}

// Each test gets a new scene with the small rig of hips and two limbs, so switches and forces do
// not carry over.
class RagdollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = std::make_unique<EnemyScene>(std::string(kGameManagerJson) + "," + kManagerJson + "," +
                                         kFloorJson + "," + kTinyRagdollJson);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the rig
    // pointer without checking it again.
    ASSERT_TRUE(scene->loaded);
    rig = scene->ctx.Find("Rig")->GetComponent<RagdollController>();
    ASSERT_NE(rig, nullptr);
  }
  // Index 0 is the hips and index i is part i - 1. The order stays the same between calls, so two
  // snapshots can be compared entry by entry.
  std::vector<Vector3> Positions() {
    std::vector<Vector3> out{rig->HipsRb()->Position()};
    for (auto& p : rig->ragDollParts) out.push_back(p.rigidbody->Position());
    return out;
  }
  std::unique_ptr<EnemyScene> scene;
  // Borrowed from the scene above and valid only as long as that scene lives.
  RagdollController* rig = nullptr;
};

// The two parts are the jointed limbs, parent before child; the hips are reached through HipsRb
// instead. Later tests rely on the ragdoll being off at this point.
TEST_F(RagdollTest, PartsComeFromTheJointsBelowAndTheRagdollStartsOff) {
  ASSERT_EQ(rig->ragDollParts.size(), 2u);
  EXPECT_EQ(rig->ragDollParts[0].gameObject->Name(), "Upper");
  EXPECT_EQ(rig->ragDollParts[1].gameObject->Name(), "Lower");
  EXPECT_FALSE(rig->RagDollState());
  EXPECT_TRUE(rig->HipsRb()->isKinematic);
}

TEST_F(RagdollTest, BodyFlagsFollowEverySwitchTwiceOver) {
  // The values follow the field order of BodyFlags: collider, kinematic, gravity, constraints,
  // projection. Off means that the body is frozen as well as kinematic.
  const BodyFlags limbOn{true, false, true, RigidbodyConstraints::None, true};
  const BodyFlags limbOff{false, true, false, RigidbodyConstraints::FreezeAll, false};
  struct Row {
    bool state;
    bool hipsKinematic, hipsGravity;
    RigidbodyConstraints hipsConstraints;
    BodyFlags limb;
  };
  // Each state is set twice in a row to show that a repeated switch changes nothing. The last row
  // turns the ragdoll on again after off, so a flag that off failed to give back would show.
  const std::vector<Row> rows = {
      {true, false, true, RigidbodyConstraints::None, limbOn},
      {true, false, true, RigidbodyConstraints::None, limbOn},
      {false, true, false, RigidbodyConstraints::FreezeAll, limbOff},
      {false, true, false, RigidbodyConstraints::FreezeAll, limbOff},
      {true, false, true, RigidbodyConstraints::None, limbOn},
  };
  platform::Collider* hipsCollider = rig->hipsCollider.Get();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("switch " + std::to_string(i));
    rig->SetRagDollState(rows[i].state);
    scene->ctx.Step();
    EXPECT_EQ(rig->RagDollState(), rows[i].state);
    EXPECT_EQ(rig->HipsRb()->isKinematic, rows[i].hipsKinematic);
    EXPECT_EQ(rig->HipsRb()->useGravity, rows[i].hipsGravity);
    EXPECT_EQ(rig->HipsRb()->constraints, rows[i].hipsConstraints);
    for (auto& part : rig->ragDollParts) EXPECT_EQ(LimbFlags(part), rows[i].limb) << part.gameObject->Name();
    // Switching never touches the hips collider.
    EXPECT_TRUE(hipsCollider->Enabled());
  }
}

TEST_F(RagdollTest, AForceWhileOffMovesNothingAndWhileOnMovesEveryBody) {
  const std::vector<Vector3> before = Positions();
  // Both kinds of force go in while the bodies are kinematic, and ten steps give any effect time
  // to appear.
  rig->AddRagDollForce({1, 0, 0}, 500);
  rig->AddRagDollExplosionForce(2000, {-1, 3, 0}, 5);
  scene->ctx.Step(10);
  const std::vector<Vector3> still = Positions();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_LT((still[i] - before[i]).Magnitude(), 1e-5f) << i;

  rig->EnableRagDoll();
  scene->ctx.Step();
  // A new starting point taken after the switch and one step, so the movement measured below comes
  // after the ragdoll was turned on.
  const std::vector<Vector3> start = Positions();
  rig->AddRagDollForce({1, 0, 0}, 500);
  scene->ctx.Step(3);
  const std::vector<Vector3> pushed = Positions();
  // Only x is compared, the direction of the push, because gravity moves the bodies in y at the
  // same time. Each body has to move by itself, so a force on the hips alone that drags the limbs
  // too little would fail.
  for (size_t i = 0; i < start.size(); ++i) EXPECT_GT(pushed[i].x - start[i].x, 0.01f) << i;
}

TEST_F(RagdollTest, AnExplosionPushesEveryBodyAwayFromItsCentre) {
  rig->EnableRagDoll();
  scene->ctx.Step();
  const std::vector<Vector3> start = Positions();
  // The centre lies on the negative x side, so away from it means towards positive x, which
  // gravity does not disturb.
  rig->AddRagDollExplosionForce(3000, {-2, 2.5f, 0}, 6);
  scene->ctx.Step(3);
  const std::vector<Vector3> after = Positions();
  for (size_t i = 0; i < start.size(); ++i) EXPECT_GT(after[i].x - start[i].x, 0.01f) << i;
}

// The name counts when it contains "wall" in any case, and the impulse counts from 90 upwards:
// "Outer WALL 2" at 90 is a hit, "Wall" at 89.99 is not, and "Wal l" fails even at 1000.
TEST_F(RagdollTest, WallHitsCountFromExactlyTheThresholdOnObjectsNamedWall) {
  struct Case {
    const char* name;
    float impulse;
    bool hit;
  };
  const std::vector<Case> cases = {
      {"Wall", 90, true},      {"Outer WALL 2", 90, true}, {"brickWall", 500, true},
      {"Wall", 89.99f, false}, {"Crate", 90, false},       {"Wal l", 1000, false},
  };
  int hits = 0;
  rig->globalColliderHit.AddListener([&] { ++hits; });
  auto* listener = rig->globalColliderListener.Get();
  ASSERT_NE(listener, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.impulse));
    platform::GameObject* other = platform::GameObject::Create(c.name);
    auto* collider = other->AddComponent<platform::BoxCollider>();
    // The hit count and the slow motion list grow across the cases, so each case compares against
    // its own starting values.
    const int hitsBefore = hits;
    const size_t slowBefore = scene->Effects()->slowMos.size();
    // The event is raised by hand, because a simulated collision could not be made to land on
    // exactly 90.
    listener->OnCollisionEnterEvent.Invoke(MakeCollision(c.impulse, collider));
    EXPECT_EQ(hits - hitsBefore, c.hit ? 1 : 0);
    EXPECT_EQ(scene->Effects()->slowMos.size() - slowBefore, c.hit ? 1u : 0u);
  }
  ASSERT_FALSE(scene->Effects()->slowMos.empty());
  // Each entry is the place where the slow motion was asked for. The last one comes from
  // "brickWall", as the cases after it add none.
  EXPECT_LT((scene->Effects()->slowMos.back() - listener->transform().Position()).Magnitude(), 1e-4f);
}

TEST_F(RagdollTest, ARealWallHitFromTheSimulationIsReported) {
  // The wall is 0.5 thick around x 1.2, so its near face is at x 0.95, and it reaches from the
  // floor to a height of 6.
  ASSERT_NE(scene->ctx.Spawn(R"({"objects": [{"name": "East Wall", "position": [1.2, 3, 0],
      "components": [{"type": "BoxCollider", "size": [0.5, 6, 6]}]}]})"),
            nullptr);
  int hits = 0;
  rig->globalColliderHit.AddListener([&] { ++hits; });
  // Must come before the velocities: while the ragdoll is off its bodies are kinematic and would
  // not fly on by themselves.
  rig->EnableRagDoll();
  rig->HipsRb()->SetVelocity({25, 0, 0});
  rig->SetRagdollVelocity({25, 0, 0});
  scene->ctx.RunFor(0.5f);
  // At least one and not exactly one, since the body may strike the wall more than once in half a
  // second.
  EXPECT_GE(hits, 1);
}

TEST(RagdollRigTest, TheShippedEnemyFallsAsOneJointedBody) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson + "," +
                   EnemyJson("Grunt", {0, 0, 0}));
  ASSERT_TRUE(scene.loaded);
  auto* enemy = scene.Enemy("Grunt");
  ASSERT_NE(enemy, nullptr);
  RagdollController* rig = enemy->GetRagdollController();
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->ragDollParts.size(), 10u);  // torso, head, two arms in two parts, two legs in two parts
  scene.ctx.Step(5);
  const float standingHead = scene.ctx.Find("Grunt/Model/Rig/Hips/Torso/Head")->transform().Position().y;
  EXPECT_GT(standingHead, 1.5f);

  // Each joint's anchor sits at its limb's rest offset from the connected body.
  std::vector<Vector3> restOffsets;
  // Recorded while the enemy still stands, because the fall changes the local positions.
  for (auto& part : rig->ragDollParts) restOffsets.push_back(part.gameObject->transform().LocalPosition());
  enemy->KillEnemy();
  // Comes after the kill, which turns the ragdoll on; before that the force would move nothing.
  rig->AddRagDollForce({0, 0, 1}, 400);
  scene.ctx.RunFor(3);
  // Down on the floor, nothing through it, and no limb torn from its joint.
  EXPECT_LT(rig->HipsRb()->Position().y, 0.45f);
  for (size_t i = 0; i < rig->ragDollParts.size(); ++i) {
    auto& part = rig->ragDollParts[i];
    SCOPED_TRACE(part.gameObject->Name());
    EXPECT_GT(part.rigidbody->Position().y, -0.05f);
    const platform::Transform& parent = part.joint->connectedBody->transform();
    // Carries the rest offset through the current pose of the connected body, which gives the
    // place where the limb should hang now. The gap to its real position is how far the joint has
    // stretched, and 0.12 is the most allowed.
    const Vector3 anchorOnParent = parent.TransformPoint(restOffsets[i]);
    EXPECT_LT((anchorOnParent - part.rigidbody->transform().Position()).Magnitude(), 0.12f);
  }
  EXPECT_LT(scene.ctx.Find("Grunt/Model/Rig/Hips/Torso/Head")->transform().Position().y, 0.5f);
}

}  // namespace
