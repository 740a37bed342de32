/*
 * Drives a CharacterController through small physics worlds and compares where it ends up with
 * positions worked out from the geometry. MakeCharacter places it by its feet, Walk feeds it one
 * Move per frame with gravity added by hand, and Feet converts the position back to a height above
 * the ground. The physics fixture must exist before objects are created, and tests that loop over
 * cases make a new one per case. Expected positions allow for the capsule radius of 0.5 and for
 * the skin the controller keeps between itself and what it touches.
 */
#include "platform/physics/character_controller.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "tests/platform/physics/physics_test_util.h"

namespace {
using namespace platform;
using tether::testing::Count;
using tether::testing::MakeBox;
using tether::testing::MakeGround;
using tether::testing::PhysicsFixture;
using tether::testing::Recorder;

// A 2 m tall, 0.5 m radius character standing with its feet at the origin.
CharacterController* MakeCharacter(Vector3 feet) {
  GameObject* go = GameObject::Create("Hero");
  // The transform sits at the middle of the 2 m capsule, so it goes 1 m above the feet.
  go->transform().SetPosition(feet + Vector3(0, 1, 0));
  return go->AddComponent<CharacterController>();
}

// Walks with `velocity` (m/s) under gravity for `seconds`.
void Walk(PhysicsFixture& ctx, CharacterController* cc, Vector3 velocity, float seconds) {
  // The fall speed lives outside the callback so that it builds up from frame to frame. On the
  // ground it is reset to -1, a small push that keeps the character in contact. One airborne frame
  // of 0.02 s after that gives about -1.2. IsGrounded is read before Move and so reflects the
  // previous move.
  float fall = 0;
  ctx.RunFor(seconds, [&] {
    fall = cc->IsGrounded() ? -1.0f : fall - 9.81f * ctx.FrameDelta();
    cc->Move((velocity + Vector3(0, fall, 0)) * ctx.FrameDelta());
  });
}

float Feet(const CharacterController* cc) {
  return cc->transform().Position().y - 1;
}

// A ramp of `degrees` rising along +x from x = 2; long and wide.
void MakeRamp(float degrees) {
  GameObject* ramp = MakeBox("Ramp", Vector3::Zero(), Vector3(20, 1, 20), false);
  float a = degrees * kDeg2Rad;
  ramp->transform().SetRotation(Quaternion::Euler(0, 0, degrees));
  // Put the top face's lower edge at (2, 0): centre = edge + half length along the slope - half thickness
  // normal.
  Vector3 along(std::cos(a), std::sin(a), 0), up(-std::sin(a), std::cos(a), 0);
  // For 25 degrees, along is about (0.91, 0.42) and up about (-0.42, 0.91), which puts the centre
  // near (11.27, 3.77). The box is 20 long and 1 thick, hence the factors 10 and 0.5.
  ramp->transform().SetPosition(Vector3(2, 0, 0) + along * 10 - up * 0.5f);
}

TEST(CharacterControllerTest, StandsOnTheGroundKeepingItsSkin) {
  PhysicsFixture ctx;
  MakeGround();
  // Starts 1 m up so that it has to land. The drop takes about 0.45 s, well within the second
  // allowed.
  CharacterController* cc = MakeCharacter(Vector3(0, 1, 0));
  Walk(ctx, cc, Vector3::Zero(), 1.0f);
  EXPECT_TRUE(cc->IsGrounded());
  EXPECT_NEAR(Feet(cc), cc->skinWidth, 0.01f);
}

TEST(CharacterControllerTest, SlidesAlongAWall) {
  PhysicsFixture ctx;
  MakeGround();
  MakeBox("Wall", Vector3(3.5f, 2, 0), Vector3(1, 4, 40), false);  // face at x = 3
  CharacterController* cc = MakeCharacter(Vector3::Zero());
  Walk(ctx, cc, Vector3(3, 0, 3), 2.0f);
  Vector3 p = cc->transform().Position();
  // The centre can come no closer than the radius to the face at x = 3, so it stops just short of
  // 2.5, by about the skin width.
  EXPECT_LT(p.x, 3 - 0.5f);
  EXPECT_GT(p.x, 3 - 0.5f - cc->skinWidth - 0.02f);
  // Two seconds at 3 m/s along z make 6 m, so 5.5 leaves little room for being slowed by the wall.
  EXPECT_GT(p.z, 5.5f) << "kept moving along the wall";
  EXPECT_TRUE(HasFlag(cc->Flags(), CollisionFlags::Sides));
  // Velocity must report the motion achieved: the part directed into the wall is gone although it
  // is still being requested.
  EXPECT_NEAR(cc->Velocity().z, 3.0f, 0.1f);
  EXPECT_NEAR(cc->Velocity().x, 0.0f, 0.1f);
}

TEST(CharacterControllerTest, ClimbsStepsBelowTheStepOffsetOnly) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  // The step offset of 0.3 lies between the two heights, so one step is climbed and the other acts
  // as a wall.
  for (Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
    PhysicsFixture ctx;
    MakeGround();
    MakeBox("Step", Vector3(3, c.stepHeight / 2, 0), Vector3(2, c.stepHeight, 10), false);  // from x = 2 to 4
    CharacterController* cc = MakeCharacter(Vector3::Zero());
    cc->stepOffset = 0.3f;
    // The request covers 3 m, enough to bring the centre past the step's front edge at x = 2 and
    // onto its top, but not to its far edge at x = 4.
    Walk(ctx, cc, Vector3(2, 0, 0), 1.5f);
    Vector3 p = cc->transform().Position();
    if (c.climbs) {
      EXPECT_GT(p.x, 2.5f) << c.stepHeight;
      EXPECT_NEAR(Feet(cc), c.stepHeight + cc->skinWidth, 0.02f) << c.stepHeight;
      EXPECT_TRUE(cc->IsGrounded());
    } else {
      EXPECT_LT(p.x, 2 - 0.5f) << c.stepHeight;
      EXPECT_NEAR(Feet(cc), cc->skinWidth, 0.02f) << c.stepHeight;
    }
  }
}

TEST(CharacterControllerTest, SlopesAboveTheLimitStopIt) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{25, true}, Case{60, false}}) {
    PhysicsFixture ctx;
    MakeGround();
    MakeRamp(c.degrees);
    CharacterController* cc = MakeCharacter(Vector3::Zero());
    // The limit of 45 separates the two ramps. On the steep one the feet may rise a little at the
    // rounded bottom of the capsule, hence 0.3 rather than the skin width.
    cc->slopeLimit = 45;
    Walk(ctx, cc, Vector3(2, 0, 0), 3.0f);
    if (c.climbs) {
      EXPECT_GT(Feet(cc), 1.0f) << c.degrees;
      EXPECT_GT(cc->transform().Position().x, 4.0f) << c.degrees;
    } else {
      EXPECT_LT(Feet(cc), 0.3f) << c.degrees;
      EXPECT_LT(cc->transform().Position().x, 2.0f) << c.degrees;
    }
  }
}

TEST(CharacterControllerTest, TeleportsWhenItsTransformIsWrittenAndTriggersSeeIt) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeGround();
  GameObject* zone = MakeBox("Zone", Vector3(20, 1, 0), Vector3(4, 2, 4), false);
  zone->GetComponent<Collider>()->isTrigger = true;
  zone->AddComponent<Recorder>()->log = &log;
  CharacterController* cc = MakeCharacter(Vector3::Zero());
  cc->gameObject().AddComponent<Recorder>()->log = &log;
  Walk(ctx, cc, Vector3::Zero(), 0.2f);
  cc->transform().SetPosition(Vector3(20, 1.1f, 0));
  RaycastHit hit;
  // Cast before any physics step, so the query itself has to see the position just written to the
  // transform.
  ASSERT_TRUE(Physics::Raycast(Vector3(20, 10, 0), Vector3::Down(), hit, 100, Physics::kAllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, cc);
  // Trigger events need a step, and both objects must hear of the contact once.
  ctx.Step();
  EXPECT_EQ(Count(log, "Zone:TriggerEnter:Hero"), 1u);
  EXPECT_EQ(Count(log, "Hero:TriggerEnter:Zone"), 1u);
  // The zone ends at z = 2, so with a radius of 0.5 the capsule is clear beyond 2.5, halfway along
  // this 5 m walk.
  Walk(ctx, cc, Vector3(0, 0, 5), 1.0f);
  EXPECT_EQ(Count(log, "Zone:TriggerExit:Hero"), 1u);
}

TEST(CharacterControllerTest, BodiesRestOnItButItPushesNothing) {
  PhysicsFixture ctx;
  MakeGround();
  CharacterController* cc = MakeCharacter(Vector3::Zero());
  // The crate drops onto the capsule, whose top is near y = 2, and its half height of 0.25 gives
  // the resting height.
  GameObject* crate = MakeBox("Crate", Vector3(0, 3, 0), Vector3(0.5f, 0.5f, 0.5f), true);
  GameObject* block = MakeBox("Block", Vector3(2, 0.5f, 0), Vector3(1, 1, 1), true);
  Walk(ctx, cc, Vector3::Zero(), 1.0f);
  EXPECT_NEAR(crate->transform().Position().y, 2 + cc->skinWidth * 0 + 0.25f, 0.1f)
      << "rests on the capsule top";
  Walk(ctx, cc, Vector3(2, 0, 0), 1.0f);
  // The block's near face is at x = 1.5, so the character's centre stops before x = 1. The block
  // is a dynamic body yet must not be moved by the push.
  EXPECT_NEAR(block->transform().Position().x, 2.0f, 0.01f);
  EXPECT_LT(cc->transform().Position().x, 1.0f);
}

TEST(CharacterControllerTest, DisabledControllerDoesNotMove) {
  PhysicsFixture ctx;
  CharacterController* cc = MakeCharacter(Vector3::Zero());
  cc->SetEnabled(false);
  // Move must report no contact and leave the transform exactly as placed, hence the comparison
  // without a tolerance.
  EXPECT_EQ(cc->Move(Vector3(1, 0, 0)), CollisionFlags::None);
  EXPECT_EQ(cc->transform().Position(), Vector3(0, 1, 0));
}

}  // namespace
