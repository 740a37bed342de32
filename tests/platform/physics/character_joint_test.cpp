/*
 * Hangs bars from CharacterJoints and checks that the joints hold their anchor, respect swing and
 * twist limits and let go when a partner disappears. Hang builds the usual setup, a bar tied to a
 * fixed point in the world, and AnchorError measures how far the bar's end has strayed from that
 * point. Tests set limits or a connected body on the returned joint before the first step, then
 * run the world while applying forces. The last test ties bodies together through kinematic
 * partners that have no active collider.
 */
#include "platform/physics/character_joint.h"

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_test_util.h"

namespace {
using namespace platform;
using tether::testing::MakeBox;
using tether::testing::PhysicsFixture;

// A 1 m bar hanging from a world anchor at its top end (the origin).
CharacterJoint* Hang(Vector3 anchorWorld) {
  // The bar's centre lies half its length below the anchor, so the local point (0, 0.5, 0) starts
  // exactly on it. The twist axis runs along the bar. With no connected body set, the joint holds
  // to the world.
  GameObject* bar = MakeBox("Bar", anchorWorld - Vector3(0, 0.5f, 0), Vector3(0.2f, 1, 0.2f), true);
  auto* joint = bar->AddComponent<CharacterJoint>();
  joint->anchor = Vector3(0, 0.5f, 0);
  joint->axis = Vector3::Up();
  joint->swingAxis = Vector3::Right();
  return joint;
}

float AnchorError(const CharacterJoint* j, Vector3 anchorWorld) {
  // Converts the local anchor to world space, so a result of 0 means that the bar's end is exactly
  // where it should be.
  return (j->transform().TransformPoint(j->anchor) - anchorWorld).Magnitude();
}

TEST(CharacterJointTest, HoldsItsBodyAtTheAnchorWithinTheSwingCone) {
  PhysicsFixture ctx;
  CharacterJoint* joint = Hang(Vector3(0, 5, 0));
  joint->swing1Limit = joint->swing2Limit = 30;
  auto* rb = joint->GetComponent<Rigidbody>();
  // A steady sideways pull at the tip would hold the bar at 72 degrees; the cone stops it at 30.
  float maxError = 0;
  ctx.RunFor(3.0f, [&] {
    rb->AddForceAtPosition(Vector3(30, 0, 0), joint->transform().TransformPoint(Vector3(0, -0.5f, 0)));
    // The largest error over the whole run is kept, since a joint could stretch under load and
    // recover before the end.
    maxError = std::max(maxError, AnchorError(joint, Vector3(0, 5, 0)));
  });
  EXPECT_TRUE(joint->IsActive());
  EXPECT_LT(maxError, 0.05f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Up(), joint->transform().Up()), 30.0f, 3.0f);
  // The centre is 0.5 from the anchor, so at 30 degrees it sits at x = 0.25.
  EXPECT_GT(joint->transform().Position().x, 0.2f) << "swung towards the pull";
}

TEST(CharacterJointTest, TwistStopsAtTheLowAndHighLimits) {
  struct Case {
    float torque, expectedTwist;
  };
  // The limits differ in size, so mixing up the low and high limit or the sign of the twist would
  // show up in the angle.
  for (Case c : {Case{2, 70}, Case{-2, -20}}) {
    PhysicsFixture ctx;
    CharacterJoint* joint = Hang(Vector3(0, 5, 0));
    joint->lowTwistLimit = -20;
    joint->highTwistLimit = 70;
    auto* rb = joint->GetComponent<Rigidbody>();
    // The drag calms the spin so that the bar settles against the limit instead of bouncing off
    // it.
    rb->angularDrag = 2;
    // The bar hangs straight down, so a torque about the world's y axis turns it about its own
    // length. That is also why the angle can be measured about Vector3::Up().
    ctx.RunFor(3.0f, [&] { rb->AddTorque(Vector3(0, c.torque, 0)); });
    float twist = Vector3::SignedAngle(Vector3::Right(), joint->transform().Right(), Vector3::Up());
    EXPECT_NEAR(twist, c.expectedTwist, 4.0f) << c.torque;
  }
}

TEST(CharacterJointTest, JoinsTwoBodiesAndLetsGoWhenOneLeaves) {
  PhysicsFixture ctx;
  GameObject* top = MakeBox("Top", Vector3(0, 5, 0), Vector3(0.2f, 1, 0.2f), true);
  top->GetComponent<Rigidbody>()->isKinematic = true;
  // The upper bar ends at y = 4.5, which is also where the lower bar's anchor starts (4 + 0.5), so
  // the joint has no gap to close.
  GameObject* low = MakeBox("Low", Vector3(0, 4, 0), Vector3(0.2f, 1, 0.2f), true);
  auto* joint = low->AddComponent<CharacterJoint>();
  joint->connectedBody = top->GetComponent<Rigidbody>();
  joint->anchor = Vector3(0, 0.5f, 0);
  ctx.RunFor(1.0f);
  EXPECT_TRUE(joint->IsActive());
  EXPECT_NEAR(low->transform().Position().y, 4.0f, 0.05f);
  DestroyImmediate(top);
  // Checked before another step: the joint must drop out as soon as the connected body is
  // destroyed.
  EXPECT_FALSE(joint->IsActive());
  ctx.RunFor(0.5f);
  // Half a second of free fall is about 1.2 m, from 4 down to roughly 2.8.
  EXPECT_LT(low->transform().Position().y, 3.0f) << "falls once its partner is gone";
}

TEST(CharacterJointTest, ProjectionKeepsAFastBodyWithinTheProjectionDistance) {
  float errors[2];
  for (int projection = 0; projection < 2; ++projection) {
    PhysicsFixture ctx;
    CharacterJoint* joint = Hang(Vector3(0, 5, 0));
    joint->enableProjection = projection == 1;
    joint->projectionDistance = 0.05f;
    // Lets the joint take hold at the proper position first, so that the displacement below counts
    // as an error and not as its starting pose.
    ctx.Step();
    // Torn far from its anchor (as a fast ragdoll limb can be); the solver alone closes a fraction per step.
    joint->transform().SetPosition(joint->transform().Position() + Vector3(0.6f, -0.8f, 0));
    // The offset (0.6, -0.8) is exactly 1 m long. After this single step the solver alone must
    // still be more than 0.1 off, while projection must have brought the error down to its
    // distance of 0.05.
    ctx.Step();
    errors[projection] = AnchorError(joint, Vector3(0, 5, 0));
  }
  EXPECT_GT(errors[0], 0.1f);
  EXPECT_LE(errors[1], 0.05f + 1e-4f);
}

TEST(CharacterJointTest, WarnsWithoutABody) {
  PhysicsFixture ctx;
  GameObject* go = GameObject::Create("Loose");
  auto* joint = go->AddComponent<CharacterJoint>();
  // The object has no Rigidbody; the joint must stay inactive and log a warning instead of
  // failing.
  ctx.Step(3);
  EXPECT_FALSE(joint->IsActive());
  EXPECT_TRUE(Log::Contains("CharacterJoint on 'Loose' needs an enabled Rigidbody", LogLevel::Warning));
}

}  // namespace

// Kinematic bodies without a solid collider are kept out of the simulation: a switched-off ragdoll must still
// come alive jointed, and a bare kinematic anchor must still hold and carry what hangs from it.
TEST(CharacterJointTest, KinematicBodiesWithoutCollidersStillHoldWhatHangsFromThem) {
  // Hang and AnchorError are still visible here, although the unnamed namespace above has been
  // closed, because its names can be used in the rest of the file.
  PhysicsFixture ctx;
  GameObject* anchor = GameObject::Create("Anchor");
  anchor->transform().SetPosition(Vector3(0, 5, 0));
  anchor->AddComponent<Rigidbody>()->isKinematic = true;
  CharacterJoint* hung = Hang(Vector3(0, 5, 0));
  hung->connectedBody = anchor->GetComponent<Rigidbody>();
  // Two limbs switched off as an animated character keeps them: kinematic, colliders off.
  GameObject* upper = MakeBox("Upper", Vector3(5, 4.5f, 0), Vector3(0.2f, 1, 0.2f), true);
  // Upper covers y from 4 to 5 and lower from 3 to 4, so the two meet at y = 4, where the link's
  // anchor is.
  GameObject* lower = MakeBox("Lower", Vector3(5, 3.5f, 0), Vector3(0.2f, 1, 0.2f), true);
  auto* link = lower->AddComponent<CharacterJoint>();
  link->anchor = Vector3(0, 0.5f, 0);
  link->connectedBody = upper->GetComponent<Rigidbody>();
  for (GameObject* limb : {upper, lower}) {
    limb->GetComponent<Rigidbody>()->isKinematic = true;
    limb->GetComponent<Collider>()->SetEnabled(false);
  }
  ctx.RunFor(1.0f);
  EXPECT_LT(AnchorError(hung, Vector3(0, 5, 0)), 0.05f);
  EXPECT_NEAR(lower->transform().Position().y, 3.5f, 1e-5f) << "a switched-off limb stays where it is put";

  // The anchor jumps 2 m sideways, and the hanging bar must have followed by the time its error is
  // measured against the new point.
  anchor->transform().SetPosition(Vector3(2, 5, 0));
  for (GameObject* limb : {upper, lower}) {
    // Both limbs become dynamic in the same pass, before a step runs, so neither falls while the
    // other is still held.
    limb->GetComponent<Rigidbody>()->isKinematic = false;
    limb->GetComponent<Collider>()->SetEnabled(true);
  }
  ctx.RunFor(2.0f);
  EXPECT_LT(AnchorError(hung, Vector3(2, 5, 0)), 0.05f) << "the bar followed its anchor";
  // These are the two sides of the link in world space: the lower limb's anchor and the bottom end
  // of the upper limb. Their distance shows whether the limbs stayed joined during the fall.
  const Vector3 joinedAt = lower->transform().TransformPoint(link->anchor);
  const Vector3 upperEnd = upper->transform().TransformPoint(Vector3(0, -0.5f, 0));
  EXPECT_LT((joinedAt - upperEnd).Magnitude(), 0.05f) << "the limbs fell jointed";
  // There is no ground in this world, and two seconds of falling cover far more than the 4.5 m
  // down to y = 0.
  EXPECT_LT(upper->transform().Position().y, 0.0f) << "and fell";
}
