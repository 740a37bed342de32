/*
 * Checks how bodies respond to forces, constraints, moves, sleep and the fall limit by running
 * small scenes and comparing poses and speeds with hand-computed values. Each test builds an
 * engine fixture before its objects, sets fields or queues forces on the body, steps, then reads
 * the transform and velocity. Forces and transform writes reach the simulation at a later step or
 * sync, so the order of write, step and read matters throughout. Most expected numbers follow from
 * the 0.02 s step.
 */
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "tests/platform/physics/physics_test_util.h"

namespace {
using namespace platform;
using tether::testing::MakeBox;
using tether::testing::MakeGround;
using tether::testing::MakeSphere;
using tether::testing::PhysicsFixture;

TEST(RigidbodyTest, BodiesComeToRestOnTheGroundAtTheirHeight) {
  PhysicsFixture ctx;
  MakeGround();
  GameObject* box = MakeBox("Box", Vector3(0, 3, 0), Vector3(1, 1, 1), true);
  GameObject* ball = MakeSphere("Ball", Vector3(3, 2, 0), 0.5f, true);
  GameObject* pill = GameObject::Create("Pill");
  pill->transform().SetPosition(Vector3(-3, 4, 0));
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->radius = 0.25f;
  // Height includes the round ends, so the upright pill rests with its centre at 1.5 / 2 = 0.75.
  capsule->height = 1.5f;
  pill->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;  // stays upright
  // A box whose collider sits above its pivot rests with the pivot on the ground.
  GameObject* tall = GameObject::Create("Tall");
  tall->transform().SetPosition(Vector3(6, 1, 0));
  auto* tallBox = tall->AddComponent<BoxCollider>();
  // The collider spans 0 to 2 above the pivot, since 1 - 2 / 2 = 0, which puts its bottom face
  // level with the pivot.
  tallBox->center = Vector3(0, 1, 0);
  tallBox->size = Vector3(1, 2, 1);
  tall->AddComponent<Rigidbody>();

  // Long enough for every body to land and lose its speed; the falls are between 1 and 3.25 units.
  ctx.RunFor(4.0f);

  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(pill->transform().Position().y, 0.75f, 0.02f);
  EXPECT_NEAR(tall->transform().Position().y, 0.0f, 0.02f);
  EXPECT_LT(box->GetComponent<Rigidbody>()->Velocity().Magnitude(), 0.05f);
  // Derived from the collider and measured from the pivot, so it is the box's centre and not the
  // pivot itself.
  EXPECT_NEAR(tall->GetComponent<Rigidbody>()->CenterOfMass().y, 1.0f, 1e-5f);
}

TEST(RigidbodyTest, ForceModesActOnceInTheNextStep) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // after the one step that applies 10 units along x
  };
  // A mass of 2 tells the modes apart: Force gives 0.1, Acceleration 0.2, Impulse 5 and
  // VelocityChange 10. Only the first and third divide by mass, and only the first two scale with
  // the step.
  const Case cases[] = {
      {ForceMode::Force, 2, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 2, 10.0f * 0.02f},
      {ForceMode::Impulse, 2, 10.0f / 2},
      {ForceMode::VelocityChange, 2, 10.0f},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps the previous ball and its motion out of the scene.
    PhysicsFixture ctx;
    GameObject* go = MakeSphere("Ball", Vector3::Zero(), 0.5f, true);
    auto* rb = go->GetComponent<Rigidbody>();
    // Without gravity the push is the only thing that changes the velocity.
    rb->useGravity = false;
    rb->mass = c.mass;
    rb->AddForce(Vector3(10, 0, 0), c.mode);
    ctx.Step();
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    ctx.Step(3);  // no further push
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST(RigidbodyTest, ForceAddedOnAFrameWithoutAStepWaitsForTheNextStep) {
  // Uses the base fixture directly, because PhysicsFixture always has a step in each frame at the
  // default settings.
  tether::testing::EngineFixture ctx(0.01f);  // a step every other frame
  GameObject* go = MakeSphere("Ball", Vector3::Zero(), 0.5f, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  ctx.Step();  // accumulates half a step: none runs
  EXPECT_EQ(ctx.engine().Service<PhysicsWorld>().StepCount(), 0u);
  rb->AddForce(Vector3(0, 0, 3), ForceMode::VelocityChange);
  // Adding a force only queues it; the velocity stays untouched until a step runs.
  EXPECT_EQ(rb->Velocity().z, 0.0f);
  // Five frames of 0.01 s make 0.05 s in all: two steps of 0.02 s, with 0.01 s left over. A speed
  // of 3 after both steps shows the push was applied once.
  ctx.Step(4);
  EXPECT_EQ(ctx.engine().Service<PhysicsWorld>().StepCount(), 2u);
  EXPECT_NEAR(rb->Velocity().z, 3.0f, 1e-5f);
}

TEST(RigidbodyTest, ForceAtAnOffsetSpinsTheBody) {
  PhysicsFixture ctx;
  GameObject* go = MakeBox("Box", Vector3::Zero(), Vector3(1, 1, 1), true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // Damping would take a little off the spin and spoil the exact value expected below.
  rb->angularDrag = 0;
  // The arm is 1 and the impulse 1, so the spin is 1 / (1/6) = 6 for the default mass, while the
  // linear speed is the same as for a central push.
  rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 0, 0), ForceMode::Impulse);
  ctx.Step();
  EXPECT_NEAR(rb->Velocity().z, 1.0f, 1e-4f);
  // r x F = (1,0,0) x (0,0,1) = (0,-1,0); a unit box has inertia 1/6 per axis.
  EXPECT_NEAR(rb->AngularVelocity().y, -6.0f, 1e-3f);
  EXPECT_NEAR(rb->AngularVelocity().x, 0.0f, 1e-5f);
}

TEST(RigidbodyTest, CenterOfMassSetByCodeMovesWhereForcesTurnIt) {
  PhysicsFixture ctx;
  GameObject* go = MakeBox("Box", Vector3::Zero(), Vector3(2, 1, 1), true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // Moves the centre half a unit along x, away from the middle of the box where the collider would
  // put it.
  rb->SetCenterOfMass(Vector3(0.5f, 0, 0));
  EXPECT_EQ(rb->WorldCenterOfMass(), Vector3(0.5f, 0, 0));
  rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(0.5f, 0, 0), ForceMode::Impulse);  // through the centre
  ctx.Step();
  // The push has no arm about the moved centre. About the original centre its arm would be 0.5 and
  // the box would turn.
  EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR(rb->Velocity().z, 1.0f, 1e-5f);
  // One step at speed 1 moves it 0.02, measured at the pivot and not at the shifted centre of
  // mass.
  EXPECT_NEAR(go->transform().Position().z, 0.02f, 1e-5f) << "the transform keeps its own origin";
  EXPECT_NEAR(go->transform().Position().x, 0.0f, 1e-5f);
  // Drops the override, so the centre goes back to the collider's middle at x = 0.
  rb->ResetCenterOfMass();
  ctx.Step();
  EXPECT_NEAR(rb->CenterOfMass().x, 0.0f, 1e-6f);
}

TEST(RigidbodyTest, ExplosionFallsOffLinearlyToNothingAtTheRadius) {
  PhysicsFixture ctx;
  const float radius = 5, force = 8;
  // Distance from the explosion to each ball's nearest surface point, and the speed it should get.
  struct Case {
    float distance;
    float speed;
  };
  // The share left is 1 - distance / radius: at 1.25 it is 1 - 0.25 = 0.75, so the speed is 6. At
  // 5 it reaches zero, and at 7 it stays zero instead of going negative.
  const Case cases[] = {{0, force}, {1.25f, force * 0.75f}, {2.5f, force * 0.5f}, {5, 0}, {7, 0}};
  std::vector<Rigidbody*> balls;
  // Each centre is placed at distance + 0.5, and the radius of 0.5 brings the nearest surface
  // point back to the listed distance.
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Spread along z far apart so the balls never touch; the explosion is on their row.
    GameObject* go =
        MakeSphere("Ball" + std::to_string(i), Vector3(cases[i].distance + 0.5f, 0, i * 30.0f), 0.5f, true);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->useGravity = false;
    balls.push_back(rb);
  }
  // There is no gravity, so the balls stay where they were placed and the distances still hold
  // when the explosions go off.
  ctx.Step();
  for (size_t i = 0; i < balls.size(); ++i)
    balls[i]->AddExplosionForce(force, Vector3(0, 0, i * 30.0f), radius, 0, ForceMode::VelocityChange);
  ctx.Step();
  for (size_t i = 0; i < balls.size(); ++i) {
    Vector3 v = balls[i]->Velocity();
    EXPECT_NEAR(v.Magnitude(), cases[i].speed, 1e-4f) << "distance " << cases[i].distance;
    // A ball that got no push has no direction to check.
    if (cases[i].speed > 0) {
      EXPECT_GT(v.x, 0) << "pushed away from the centre";
    }
  }
}

TEST(RigidbodyTest, UpwardsModifierLiftsWhatTheExplosionPushes) {
  PhysicsFixture ctx;
  GameObject* go = MakeSphere("Ball", Vector3(2.5f, 0, 0), 0.5f, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // Ball and explosion are at the same height, so a plain push would run along x only. The upwards
  // modifier of 2 is what gives the velocity its y part.
  rb->AddExplosionForce(10, Vector3::Zero(), 10, 2, ForceMode::VelocityChange);
  ctx.Step();
  EXPECT_GT(rb->Velocity().y, 0.5f);
  EXPECT_GT(rb->Velocity().x, 0.5f);
}

TEST(RigidbodyTest, KinematicBodiesIgnoreForcesAndVelocityButFollowMoves) {
  PhysicsFixture ctx;
  GameObject* go = MakeBox("Platform", Vector3::Zero(), Vector3(2, 0.2f, 2), true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->AddForce(Vector3(0, 100, 0), ForceMode::VelocityChange);
  rb->SetVelocity(Vector3(5, 0, 0));
  ctx.Step(5);
  // Exact equality is meant: neither the push nor the set velocity may move the body at all.
  EXPECT_EQ(go->transform().Position(), Vector3::Zero());

  // This is the way to drive a kinematic body; the move is carried out by the next step, not by
  // this call.
  rb->MovePosition(Vector3(0.1f, 0, 0));
  ctx.Step();
  EXPECT_NEAR(go->transform().Position().x, 0.1f, 1e-5f);
  EXPECT_NEAR(rb->Velocity().x, 0.1f / 0.02f, 1e-3f);  // moved over one step, so it pushes what it meets

  // Turning dynamic at run time lets gravity take it at once.
  rb->isKinematic = false;
  ctx.Step();
  // Also shows that the upward push of 100 made while kinematic was dropped and not saved up, or
  // the body would now be rising.
  EXPECT_LT(rb->Velocity().y, 0.0f);
}

TEST(RigidbodyTest, KinematicPlatformCarriesABoxRestingOnIt) {
  PhysicsFixture ctx;
  GameObject* platform = MakeBox("Platform", Vector3(0, 0, 0), Vector3(4, 0.2f, 4), true);
  platform->GetComponent<Rigidbody>()->isKinematic = true;
  // The platform's top is at 0.1 and the box is 0.25 from centre to face, so it drops from 0.6 to
  // rest at about 0.35.
  GameObject* box = MakeBox("Box", Vector3(0, 0.6f, 0), Vector3(0.5f, 0.5f, 0.5f), true);
  // Lets the box land and settle first, so the later displacement comes from the platform alone.
  ctx.RunFor(1.0f);
  float start = box->transform().Position().x;
  for (int i = 0; i < 50; ++i) {
    // Each target is taken from the current pose, so 50 moves of 0.02 add up to a travel of 1.
    platform->GetComponent<Rigidbody>()->MovePosition(platform->transform().Position() +
                                                      Vector3(0.02f, 0, 0));
    ctx.Step();
  }
  // Asks for only half of the platform's travel, which leaves room for slip while friction brings
  // the box up to speed.
  EXPECT_GT(box->transform().Position().x - start, 0.5f);
}

TEST(RigidbodyTest, GravityFlagAndFreezeConstraints) {
  PhysicsFixture ctx;
  GameObject* floating = MakeSphere("Floating", Vector3(0, 5, 0), 0.5f, true);
  floating->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* frozen = MakeSphere("Frozen", Vector3(5, 5, 0), 0.5f, true);
  auto* rb = frozen->GetComponent<Rigidbody>();
  // Freezing y has to cancel both gravity and the y part of the push, while x stays free.
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb->AddForce(Vector3(1, 1, 0), ForceMode::VelocityChange);
  rb->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
  ctx.Step(10);
  EXPECT_EQ(floating->transform().Position(), Vector3(0, 5, 0));
  EXPECT_FLOAT_EQ(frozen->transform().Position().y, 5.0f);
  // Ten steps at speed 1 cover 0.2, so x ends near 5.2.
  EXPECT_GT(frozen->transform().Position().x, 5.1f);
  EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 0.0f, 1e-6f);
  EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
}

TEST(RigidbodyTest, WritingTheTransformTeleportsAndKeepsVelocity) {
  PhysicsFixture ctx;
  GameObject* go = MakeSphere("Ball", Vector3::Zero(), 0.5f, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity(Vector3(1, 0, 0));
  ctx.Step();
  go->transform().SetPosition(Vector3(10, 0, 0));
  // One step at speed 1 put the body at 0.02, and it still reports that after the transform was
  // written.
  EXPECT_EQ(rb->Position().x, 0.02f);  // the body moves when the world next syncs
  Physics::SyncTransforms();
  EXPECT_EQ(rb->Position().x, 10.0f);
  ctx.Step();
  // The step after the teleport adds its 0.02 to the new place, so the velocity survived the jump.
  EXPECT_NEAR(go->transform().Position().x, 10.02f, 1e-5f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
}

TEST(RigidbodyTest, FixedStepFollowsFixedDeltaAndTimeScale) {
  PhysicsFixture ctx;
  GameObject* go = MakeSphere("Ball", Vector3(0, 100, 0), 0.5f, true);
  auto* rb = go->GetComponent<Rigidbody>();
  ctx.Step(5);
  EXPECT_EQ(ctx.Steps(), 5u);
  // Five steps of 0.02 s are 0.1 s of fall.
  EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.1f, 1e-4f);

  Time::SetFixedDeltaTime(0.01f);  // from the next frame: two steps per 0.02 s frame
  ctx.Step(5);
  // Five earlier steps plus 5 * 2 = 15. Simulated time is now 0.1 + 10 * 0.01 = 0.2 s, so the
  // speed depends on time and not on the number of steps.
  EXPECT_EQ(ctx.Steps(), 15u);
  EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.2f, 1e-4f);

  // With time stopped no step runs, so frames go by without changing the count or the pose.
  Time::SetTimeScale(0);
  Vector3 before = go->transform().Position();
  ctx.Step(10);
  EXPECT_EQ(ctx.Steps(), 15u);
  EXPECT_EQ(go->transform().Position(), before);
}

TEST(RigidbodyTest, BadMassIsReportedAndReplaced) {
  PhysicsFixture ctx;
  GameObject* go = MakeSphere("Heavy", Vector3::Zero(), 0.5f, true);
  auto* rb = go->GetComponent<Rigidbody>();
  // Written straight to the field, which accepts it; the bad value is noticed later, and the log
  // names the object and the field.
  rb->mass = -3;
  rb->useGravity = false;
  rb->AddForce(Vector3(2, 0, 0), ForceMode::Impulse);
  ctx.Step(3);
  EXPECT_TRUE(Log::Contains("Rigidbody on 'Heavy', field 'mass'", LogLevel::Error));
  EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);  // as mass 1
  // Counts every log line, so an unrelated message during these three steps would fail the check
  // as well.
  size_t lines = Log::Lines().size();
  ctx.Step(3);
  EXPECT_EQ(Log::Lines().size(), lines) << "reported once, not every step";
}

TEST(RigidbodyTest, SleepingBodyWakesWhenPushed) {
  PhysicsFixture ctx;
  MakeGround();
  // Starts exactly at its resting height, half its size above the ground, so it can settle without
  // a drop.
  GameObject* box = MakeBox("Box", Vector3(0, 0.5f, 0), Vector3(1, 1, 1), true);
  auto* rb = box->GetComponent<Rigidbody>();
  // A body falls asleep only after it has been still for a while, hence the long run.
  ctx.RunFor(4);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
  ctx.Step();
  EXPECT_FALSE(rb->IsSleeping());
  // One step at nearly 5 units per second lifts it by almost 0.1, to about 0.596.
  EXPECT_GT(box->transform().Position().y, 0.55f);
}

}  // namespace

TEST(RigidbodyTest, WhatFallsBelowTheFallLimitStopsWithItsJointedBodiesUntilMoved) {
  PhysicsFixture ctx;
  // Set before the run, so that both the ball and the chain meet it on the way down.
  Physics::SetFallLimit(-5);
  // The ground reaches only to x = 50, so nothing here stops the fall.
  GameObject* ball = MakeSphere("Ball", Vector3(200, 0, 0), 0.5f, true);
  // A short chain: the lower link crosses the limit first, the upper one stops with it.
  GameObject* upper = MakeBox("Upper", Vector3(203, 2, 0), Vector3(0.2f, 1, 0.2f), true);
  GameObject* lower = MakeBox("Lower", Vector3(203, 1, 0), Vector3(0.2f, 1, 0.2f), true);
  auto* joint = lower->AddComponent<CharacterJoint>();
  // The anchor lies at 1 + 0.5 = 1.5, where the top of the lower link meets the bottom of the
  // upper one.
  joint->anchor = Vector3(0, 0.5f, 0);
  joint->connectedBody = upper->GetComponent<Rigidbody>();
  MakeGround();  // far from both: what rests on it keeps its life
  GameObject* resting = MakeBox("Resting", Vector3(20, 3, 0), Vector3(1, 1, 1), true);

  // The ball needs about 1 s to fall 5 units and the lower link about 1.1 s to fall 6, so both
  // have stopped well before the end.
  ctx.RunFor(2.0f);
  auto* rb = ball->GetComponent<Rigidbody>();
  const Vector3 stoppedAt = ball->transform().Position();
  const Vector3 upperAt = upper->transform().Position();
  EXPECT_LT(stoppedAt.y, -5.0f);
  // The ball crosses at about 10 units per second, roughly 0.2 per step, so one unit of slack is
  // plenty.
  EXPECT_GT(stoppedAt.y, -6.0f);  // stopped on the step that crossed, not later
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->Velocity(), Vector3::Zero());
  // The upper link hangs about one unit above the lower one, so it is stopped through the joint
  // before reaching the limit itself.
  EXPECT_TRUE(upper->GetComponent<Rigidbody>()->IsSleeping());
  ctx.RunFor(1.0f);
  // Compared exactly: a stopped body must not drift at all, even with gravity on.
  EXPECT_EQ(ball->transform().Position(), stoppedAt);
  EXPECT_EQ(upper->transform().Position(), upperAt);
  // At x = 20 it lands on the ground, above the limit, and is left alone.
  EXPECT_NEAR(resting->transform().Position().y, 0.5f, 0.02f);

  // Code that brings a body back gives it its life back; so does waking it.
  ball->transform().SetPosition(Vector3(200, 10, 0));
  ctx.RunFor(0.2f);
  // Falling for 0.2 s from rest covers about 0.2 units, so it should be near 9.8.
  EXPECT_LT(ball->transform().Position().y, 9.9f);
  EXPECT_FALSE(rb->IsSleeping());
  // Woken where it stopped, without being moved, to test the second way back on its own.
  upper->GetComponent<Rigidbody>()->WakeUp();
  ctx.RunFor(0.2f);
  EXPECT_LT(upper->transform().Position().y, upperAt.y);
}
