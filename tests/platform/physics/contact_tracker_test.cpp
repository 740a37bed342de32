// Trigger and contact callbacks: their sequence, their records, and what happens when callbacks change
// things.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "tests/platform/physics/physics_test_util.h"

namespace {
using namespace platform;
using tether::testing::Count;
using tether::testing::MakeBox;
using tether::testing::MakeGround;
using tether::testing::MakeSphere;
using tether::testing::PhysicsFixture;
using tether::testing::Recorder;

// Checks which trigger and collision callbacks a simulation step delivers, to whom and in what
// order, and what happens when a callback changes the scene. A test builds a small scene inside
// its own PhysicsFixture, adds Recorder components to the objects that should listen, advances
// time with RunFor or Step, and then inspects what was recorded. Log entries read
// "listener:hook:other", so one vector shared by several recorders also shows the order between
// listeners. Where a test has to interfere in mid-step it sets a recorder's onCall, which runs
// during the delivery of callbacks.
GameObject* MakeZone(Vector3 center, Vector3 size, std::vector<std::string>* log) {
  GameObject* zone = MakeBox("Zone", center, size, false);
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  zone->AddComponent<Recorder>()->log = log;
  return zone;
}

// A body two metres above the ground that logs what it hears; its colliders are the test's to add.
GameObject* MakeListeningCrate(std::vector<std::string>* log) {
  GameObject* root = GameObject::Create("Crate");
  root->transform().SetPosition(Vector3(0, 2, 0));
  root->AddComponent<Rigidbody>();
  root->AddComponent<Recorder>()->log = log;
  return root;
}

// The zone spans y 4 to 6 and the ball's radius is 0.25, so they touch while the ball's centre is
// between 6.25 and 3.75. Falling from 8, it gets there after about 0.60 s and leaves after about
// 0.93 s, well within the two simulated seconds and with many steps in between for the stays.
TEST(ContactTrackerTest, BodyFallingThroughAZoneEntersStaysEveryStepAndExits) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeZone(Vector3(0, 5, 0), Vector3(4, 2, 4), &log);
  GameObject* ball = MakeSphere("Ball", Vector3(0, 8, 0), 0.25f, true);
  ball->AddComponent<Recorder>()->log = &log;
  std::vector<uint64_t> ballSteps;
  // Notes the step number of each call the ball receives, which the log strings do not carry. The
  // zone's calls are left out, since they fall in the same steps and would break the plus-one
  // check below.
  ball->GetComponent<Recorder>()->onCall = [&](const std::string&, Collider*, const Collision*) {
    ballSteps.push_back(ctx.Steps());
  };

  ctx.RunFor(2.0f);

  // Exactly one enter, then a stay on every step, then one exit; the zone hears each before the ball.
  std::vector<std::string> ballSide;
  // Searching backwards from position 0 can match just at the start of the string, so this is a
  // prefix test. It keeps what the ball heard and drops entries that merely mention the ball as
  // the other party.
  for (auto& e : log)
    if (e.rfind("Ball:", 0) == 0) ballSide.push_back(e);
  // With three entries there is at least one stay between enter and exit. It has to be an ASSERT,
  // because front() and back() on an empty vector are undefined.
  ASSERT_GE(ballSide.size(), 3u);
  EXPECT_EQ(ballSide.front(), "Ball:TriggerEnter:Zone");
  EXPECT_EQ(ballSide.back(), "Ball:TriggerExit:Zone");
  for (size_t i = 1; i + 1 < ballSide.size(); ++i) EXPECT_EQ(ballSide[i], "Ball:TriggerStay:Zone");
  // Step numbers that rise by exactly one rule out both faults at once: two calls in the same step
  // would give a difference of 0, a skipped step a difference of 2.
  for (size_t i = 1; i < ballSteps.size(); ++i)
    EXPECT_EQ(ballSteps[i], ballSteps[i - 1] + 1) << "one call per step";
  // Both sides must hear the same number of calls, and with the zone's entries at the even indices
  // the log alternates zone, ball, zone, ball.
  EXPECT_EQ(log.size(), 2 * ballSide.size());
  for (size_t i = 0; i < log.size(); i += 2) EXPECT_EQ(log[i].substr(0, 5), "Zone:");
  EXPECT_EQ(Count(log, "Zone:TriggerEnter:Ball"), 1u);
  EXPECT_EQ(Count(log, "Zone:TriggerExit:Ball"), 1u);
}

// The cases run in order and build on each other: a stay can be expected just where the previous
// case left the pair touching, and an exit likewise. Reordering or removing a row changes what the
// following rows should hear. The ball and the zone stand 20 apart, so a mover meets one of them
// at a time.
TEST(ContactTrackerTest, ATriggerHearsARoundBodyExactlyWhileTheyTouchHoweverDeep) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* ball = MakeSphere("Ball", Vector3::Zero(), 2, false);
  ball->GetComponent<Collider>()->isTrigger = true;
  ball->AddComponent<Recorder>()->log = &log;
  MakeZone(Vector3(0, 0, 20), Vector3(4, 4, 4), &log);
  GameObject* pill = GameObject::Create("Pill");
  // The movers are kinematic so that gravity does not shift them between being placed and being
  // tested. The pill is given no position here; the first case puts it at x = 4 before any step
  // runs, so its start inside the ball is not heard.
  pill->AddComponent<Rigidbody>()->isKinematic = true;
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 2;
  GameObject* crate = MakeBox("Crate", Vector3(0, 0, -20), Vector3::One(), true);
  crate->GetComponent<Rigidbody>()->isKinematic = true;
  // Ball radius 2 plus pill radius 0.5 makes 2.5 the touching distance, hence 2.6 and 2.4. Against
  // the zone's side at x = 2 the pill's edge is at 2.1 or 1.9. The crate's top is 0.5 above its
  // centre, so at y = -2.4 it reaches -1.9, inside the ball. At (1.95, 1.95) its nearest corner is
  // (1.45, 1.45), about 2.05 from the centre: within the ball's bounding box but outside the ball.
  struct Case {
    GameObject* mover;
    Vector3 at;
    const char* heard;  // what a trigger hears on the step after the move
  } cases[] = {
      {pill, Vector3(4, 0, 0), ""},
      {pill, Vector3(2.6f, 0, 0), ""},  // a tenth apart
      {pill, Vector3(2.4f, 0, 0), "Ball:TriggerEnter:Pill"},
      {pill, Vector3(0, 0.2f, 0), "Ball:TriggerStay:Pill"},  // wholly inside
      {pill, Vector3(2.4f, 0, 0), "Ball:TriggerStay:Pill"},
      {pill, Vector3(2.6f, 0, 0), "Ball:TriggerExit:Pill"},
      {pill, Vector3(2.4f, 0, 20), "Zone:TriggerEnter:Pill"},  // a box's side, a tenth in
      {pill, Vector3(2.6f, 0, 20), "Zone:TriggerExit:Pill"},
      {pill, Vector3(0, 0, 20), "Zone:TriggerEnter:Pill"},
      {pill, Vector3(0, 0, 40), "Zone:TriggerExit:Pill"},
      {crate, Vector3(0, -2.4f, 0), "Ball:TriggerEnter:Crate"},  // a box's face, a tenth in
      {crate, Vector3(0, -2.6f, 0), "Ball:TriggerExit:Crate"},
      {crate, Vector3(1.95f, 1.95f, 0), ""},  // only its corner is within reach of the ball's box
      {crate, Vector3(0.2f, 0, 0.1f), "Ball:TriggerEnter:Crate"},  // wholly inside
  };
  for (const Case& c : cases) {
    c.mover->transform().SetPosition(c.at);
    // Clearing after the move and before the step leaves just this step's calls in the log, so
    // front() is the answer to this one move.
    log.clear();
    ctx.Step();
    EXPECT_EQ(log.empty() ? "" : log.front(), std::string(c.heard))
        << c.mover->Name() << " at " << c.at.x << ", " << c.at.y << ", " << c.at.z;
  }
}

// The box starts resting with its bottom at y = 0, inside the zone's 0 to 2, and is left alone
// until it sleeps. A sleeping body does not move, so stays that depended on movement would stop
// here; ten steps must still give ten of them.
TEST(ContactTrackerTest, TriggerStaysReportSleepingBodies) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeGround();
  MakeZone(Vector3(0, 1, 0), Vector3(4, 2, 4), &log);
  GameObject* box = MakeBox("Box", Vector3(0, 0.5f, 0), Vector3(1, 1, 1), true);
  ctx.RunFor(4.0f);
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  log.clear();
  ctx.Step(10);
  EXPECT_EQ(Count(log, "Zone:TriggerStay:Box"), 10u);
}

TEST(ContactTrackerTest, ContactRecordCarriesImpulseNormalsAndRelativeVelocity) {
  PhysicsFixture ctx;
  GameObject* ground = MakeGround();
  // This recorder gets no log. Its stored collision records are what the mirrored checks further
  // down read.
  ground->AddComponent<Recorder>();
  GameObject* box = MakeBox("Box", Vector3(0, 2, 0), Vector3(1, 1, 1), true, 2);
  auto* rec = box->AddComponent<Recorder>();
  std::vector<std::string> log;
  rec->log = &log;

  // Falling 1.5 m takes about 0.55 s, which leaves over half a second to come to rest. The ASSERT
  // on IsSleeping after the later run marks the other end: by then the solver no longer works on
  // the box.
  ctx.RunFor(1.2f);  // landed and settled, not yet asleep

  ASSERT_FALSE(rec->collisions.empty());
  EXPECT_EQ(log.front(), "Box:CollisionEnter:Ground");
  // The first record is the landing and the last one is the most recent step, so one recorder
  // supplies both the impact and the resting values.
  const Collision& hit = rec->collisions.front();
  EXPECT_EQ(hit.gameObject, ground);
  // The ground has no Rigidbody, so the record names its object but carries a null body. The
  // mirrored record below has both, because the box does have one.
  EXPECT_EQ(hit.rigidbody, nullptr);
  // The ground's velocity minus the box's, which fell 1.5 m: about +5.4 m/s.
  EXPECT_GT(hit.relativeVelocity.y, 4.8f);
  EXPECT_LT(hit.relativeVelocity.y, 5.6f);
  EXPECT_GT(hit.impulse.y, 0) << "the box is pushed up";
  ASSERT_GT(hit.ContactCount(), 0);
  for (const ContactPoint& p : hit.contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground towards the box
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_EQ(p.thisCollider, box->GetComponent<Collider>());
  }
  // Resting: each step's impulse carries the weight for one step.
  const Collision& rest = rec->collisions.back();
  // Mass 2 times 9.81 times a step of 0.02 s gives about 0.392. The landing impulse is far larger,
  // since it also has to stop a fall at over 5 m/s.
  EXPECT_NEAR(rest.impulse.y, 2 * 9.81f * 0.02f, 0.02f);
  // The ground hears the same pair, mirrored.
  const Collision& mirrored = ground->GetComponent<Recorder>()->collisions.back();
  EXPECT_EQ(mirrored.gameObject, box);
  EXPECT_EQ(mirrored.rigidbody, box->GetComponent<Rigidbody>());
  EXPECT_NEAR(mirrored.impulse.y, -rest.impulse.y, 1e-6f);
  EXPECT_NEAR(mirrored.contacts[0].normal.y, -1.0f, 1e-3f);
  // Asleep, the pair still touches but nothing was solved in the step.
  ctx.RunFor(3.0f);
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(log.back(), "Box:CollisionStay:Ground");
  // The newest record is fetched again instead of being read through rest, because the recorder
  // has gone on adding records during the last run. A stay is still delivered for the sleeping
  // pair, but with a zero impulse.
  EXPECT_EQ(rec->collisions.back().impulse, Vector3::Zero());
}

// The thresholds are derived from the measured landing impulse m, so no exact solver result is
// written into the test. If m were 5, a threshold of 5 passes just with inclusive set, 4.95 passes
// without it, and 5.05 fails even with it.
TEST(ContactTrackerTest, ImpulseThresholdIsInclusiveOnlyWhenAsked) {
  PhysicsFixture ctx;
  MakeGround();
  GameObject* box = MakeBox("Box", Vector3(0, 2, 0), Vector3(1, 1, 1), true);
  auto* rec = box->AddComponent<Recorder>();
  ctx.RunFor(1.0f);
  ASSERT_FALSE(rec->collisions.empty());
  const Collision& c = rec->collisions.front();
  float m = c.impulse.Magnitude();
  // A magnitude clearly above zero keeps the five cases distinct; at m = 0 the scaled thresholds
  // would all collapse into the same value.
  ASSERT_GT(m, 0.5f);
  struct Case {
    float threshold;
    bool inclusive, passes;
  };
  const Case cases[] = {
      {m, true, true},          {m, false, false}, {m * 0.99f, false, true},
      {m * 1.01f, true, false}, {0, false, true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(c.ImpulseExceeds(k.threshold, k.inclusive), k.passes) << k.threshold << " " << k.inclusive;
}

// The body sits on the root and the collider on a child, and both objects carry a recorder. One
// landing must reach each of them once: the part because it owns the collider, the crate because
// it owns the body.
TEST(ContactTrackerTest, CallbacksReachTheBodyObjectOfAChildCollider) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeGround();
  GameObject* root = MakeListeningCrate(&log);
  GameObject* part = GameObject::Create("Part", &root->transform());
  // A box 0.5 high centred 0.25 below the root spans 0.5 below it up to the root itself. The root
  // therefore comes to rest at y = 0.5, which shows that the child's offset is part of the body's
  // shape.
  part->transform().SetLocalPosition(Vector3(0, -0.25f, 0));
  part->AddComponent<BoxCollider>()->size = Vector3(1, 0.5f, 1);
  part->AddComponent<Recorder>()->log = &log;
  ctx.RunFor(2.0f);
  EXPECT_EQ(Count(log, "Part:CollisionEnter:Ground"), 1u);
  EXPECT_EQ(Count(log, "Crate:CollisionEnter:Ground"), 1u);
  EXPECT_EQ(part->GetComponent<Collider>()->AttachedRigidbody(), root->GetComponent<Rigidbody>());
  EXPECT_NEAR(root->transform().Position().y, 0.5f, 0.02f);  // the part's bottom on the floor
}

TEST(ContactTrackerTest, APartThatSwitchesItselfOffInItsCallbackIsNotReportedToItsBody) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeGround();
  GameObject* root = MakeListeningCrate(&log);
  GameObject* part = GameObject::Create("Part", &root->transform());
  auto* box = part->AddComponent<BoxCollider>();
  auto* recorder = part->AddComponent<Recorder>();
  recorder->log = &log;
  // The part is told before the body's object, and by the time the crate's turn comes the collider
  // is off. The log must then hold that single entry: no enter for the crate, and no exit for
  // either of them.
  recorder->onCall = [&](const std::string&, Collider*, const Collision*) { box->SetEnabled(false); };
  ctx.RunFor(1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"Part:CollisionEnter:Ground"});
  EXPECT_LT(root->transform().Position().y, 0.0f) << "the body fell on without its part";
}

TEST(ContactTrackerTest, TriggerPartOfABodyFollowsItAndReportsToTheBody) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeGround();
  GameObject* ball = MakeSphere("Ball", Vector3(0, 5, 0), 0.5f, true);
  ball->AddComponent<Recorder>()->log = &log;
  GameObject* sensor = GameObject::Create("Sensor", &ball->transform());
  // The sensor's centre lies at the bottom of the ball and its radius is 0.3, so it reaches 0.8
  // below the ball's centre. It enters the ground while the ball still has 0.3 to fall, and when
  // the ball rests at 0.5 the sensor is sunk into the floor without pushing back.
  sensor->transform().SetLocalPosition(Vector3(0, -0.5f, 0));
  auto* feel = sensor->AddComponent<SphereCollider>();
  feel->radius = 0.3f;
  feel->isTrigger = true;
  sensor->AddComponent<Recorder>()->log = &log;
  ctx.RunFor(2.0f);
  EXPECT_EQ(Count(log, "Sensor:TriggerEnter:Ground"), 1u);
  EXPECT_EQ(Count(log, "Ball:TriggerEnter:Ground"), 1u) << "the body's object hears its parts";
  EXPECT_EQ(Count(log, "Ball:CollisionEnter:Ground"), 1u);
  EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.02f) << "the trigger part does not hold the ball up";
  EXPECT_EQ(feel->AttachedRigidbody(), ball->GetComponent<Rigidbody>());
  // The part moved with the body, so a query finds it where the body is now.
  std::vector<Collider*> found = Physics::OverlapSphere(Vector3(0, 0.1f, 0), 0.05f, Physics::kAllLayers,
                                                        QueryTriggerInteraction::Collide);
  // The probe point is 0.4 below the ball's centre and so inside the solid ball as well. The
  // result holds more than the sensor, which is why it is searched for and not compared as a whole
  // list.
  EXPECT_NE(std::find(found.begin(), found.end(), feel), found.end());
}

TEST(ContactTrackerTest, ColliderDisabledInACallbackGetsNoExitAndVanishesFromQueries) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* zone = MakeZone(Vector3(0, 5, 0), Vector3(4, 2, 4), &log);
  GameObject* ball = MakeSphere("Ball", Vector3(0, 7, 0), 0.25f, true);
  ball->AddComponent<Recorder>()->log = &log;
  std::vector<Collider*> seenAfter;
  bool queried = false;
  // Runs inside the zone's enter, which comes before the ball's own. Disabling the ball here must
  // take effect at once for both the pending callback and the query on the next line.
  zone->GetComponent<Recorder>()->onCall = [&](const std::string& hook, Collider* other, const Collision*) {
    if (hook != "TriggerEnter") return;
    other->SetEnabled(false);
    seenAfter = Physics::OverlapSphere(other->transform().Position(), 0.5f);
    queried = true;
  };
  ctx.RunFor(2.0f);
  ASSERT_TRUE(queried);
  // The probe sits at the ball, just above the zone's top at y = 6, and its radius of 0.5 reaches
  // into the zone. The zone is a trigger and is found, so this also relies on default queries
  // hitting triggers; the ball at the very centre must be absent.
  EXPECT_EQ(seenAfter, std::vector<Collider*>{zone->GetComponent<Collider>()});
  EXPECT_EQ(log, std::vector<std::string>{"Zone:TriggerEnter:Ball"}) << "the ball's own enter was dropped";
  // Two seconds of free fall cover about 19.6 m, which puts the ball near y = -12.6, between the
  // two bounds.
  EXPECT_GT(ball->transform().Position().y, -100.0f);
  EXPECT_LT(ball->transform().Position().y, 0.0f) << "the body kept falling without its collider";
}

// Both balls enter the same zone, one on either side of its middle, and remove themselves on their
// first stay: A by deactivation, B by destruction. The zone has heard that stay already, and
// neither way may produce an exit on either side.
TEST(ContactTrackerTest, DeactivatingOrDestroyingInACallbackEndsThePairSilently) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  MakeZone(Vector3(0, 5, 0), Vector3(4, 2, 4), &log);
  GameObject* a = MakeSphere("A", Vector3(-1, 7, 0), 0.25f, true);
  GameObject* b = MakeSphere("B", Vector3(1, 7, 0), 0.25f, true);
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  ra->log = rb->log = &log;
  ra->onCall = [&](const std::string& hook, Collider*, const Collision*) {
    if (hook == "TriggerStay") a->SetActive(false);
  };
  rb->onCall = [&](const std::string& hook, Collider*, const Collision*) {
    // From here on b and rb point to destroyed objects. The checks after the run therefore look
    // for B just by name in the log.
    if (hook == "TriggerStay") DestroyImmediate(b);
  };
  ctx.RunFor(2.0f);
  EXPECT_EQ(Count(log, "A:TriggerStay:Zone"), 1u);
  EXPECT_EQ(Count(log, "B:TriggerStay:Zone"), 1u);
  EXPECT_EQ(Count(log, "Zone:TriggerExit:A"), 0u);
  EXPECT_EQ(Count(log, "Zone:TriggerExit:B"), 0u);
  EXPECT_EQ(Count(log, "A:TriggerExit:Zone"), 0u);
  // Reactivated, A is a new arrival.
  a->transform().SetPosition(Vector3(-1, 5, 0));
  // Without gravity A stays in the zone at y = 5 and the speed of its fall does not matter.
  a->GetComponent<Rigidbody>()->useGravity = false;
  a->SetActive(true);
  ctx.Step(2);
  // The log was not cleared, so the 2 is the first arrival plus the new one. A's onCall is still
  // set and switches it off again at the stay in the second step, which adds no further enter.
  EXPECT_EQ(Count(log, "Zone:TriggerEnter:A"), 2u);
}

TEST(ContactTrackerTest, TurningATriggerSolidEndsItsOverlapsAndStartsContacts) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* floor = MakeBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), false);
  floor->GetComponent<Collider>()->SetTrigger(true);
  floor->AddComponent<Recorder>()->log = &log;
  // The box's bottom starts at -0.1, already 0.1 inside the floor, and drifts 0.03 deeper in three
  // steps at 0.5 m/s. Being inside from the start gives the enter, and the shallow depth lets the
  // solver push it out later.
  GameObject* box = MakeBox("Box", Vector3(0, 0.4f, 0), Vector3(1, 1, 1), true);
  box->GetComponent<Rigidbody>()->useGravity = false;
  box->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, -0.5f, 0));
  ctx.Step(3);
  EXPECT_EQ(Count(log, "Floor:TriggerEnter:Box"), 1u);
  floor->GetComponent<Collider>()->SetTrigger(false);
  box->GetComponent<Rigidbody>()->useGravity = true;
  ctx.Step(30);
  // Changing the kind of collider ends the overlap without an exit. The same two objects then
  // begin a contact of their own with a CollisionEnter.
  EXPECT_EQ(Count(log, "Floor:TriggerExit:Box"), 0u);
  EXPECT_GE(Count(log, "Floor:CollisionEnter:Box"), 1u);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.05f);  // pushed out and resting
}

TEST(ContactTrackerTest, LayerMatrixSeparatesAndRejoinsAtOnce) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* ground = MakeGround();
  ground->SetLayer(3);
  GameObject* box = MakeBox("Box", Vector3(0, 0.5f, 0), Vector3(1, 1, 1), true);
  box->SetLayer(5);
  box->AddComponent<Recorder>()->log = &log;
  ctx.Step(5);
  EXPECT_EQ(Count(log, "Box:CollisionEnter:Ground"), 1u);
  // The layers are given as 3, 5 and read back as 5, 3, since the setting belongs to the pair and
  // not to an order.
  Physics::IgnoreLayerCollision(3, 5);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 3));
  ctx.Step(20);
  // Separating by layer does report an exit, unlike disabling, deactivating or destroying a
  // collider. In the 20 steps the box then falls about 0.8 m from y = 0.5, enough to end below
  // zero.
  EXPECT_EQ(Count(log, "Box:CollisionExit:Ground"), 1u);
  EXPECT_LT(box->transform().Position().y, 0.0f) << "falls through the floor it no longer meets";
}

TEST(ContactTrackerTest, CallbacksComeInColliderCreationOrder) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  // Created in the order C, A, B; laid out so that their positions suggest another order.
  GameObject* c = MakeSphere("C", Vector3(3, 5, 0), 0.25f, true);
  GameObject* a = MakeSphere("A", Vector3(-3, 5, 0), 0.25f, true);
  GameObject* b = MakeSphere("B", Vector3(0, 5, 0), 0.25f, true);
  // Gravity is off so that all three are still in the zone when the single step tests them. The
  // order of this loop has no bearing on the expected C, A, B.
  for (GameObject* g : {a, b, c}) g->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* zone = MakeBox("Zone", Vector3(0, 5, 0), Vector3(10, 2, 2), false);
  zone->GetComponent<Collider>()->isTrigger = true;
  zone->AddComponent<Recorder>()->log = &log;
  ctx.Step();
  EXPECT_EQ(log,
            (std::vector<std::string>{"Zone:TriggerEnter:C", "Zone:TriggerEnter:A", "Zone:TriggerEnter:B"}));
}

}  // namespace

// Pairs nobody listens to are not tracked; a listener that arrives later (on the collider's object, or on
// the body's object once the body is switched on) starts hearing the pair with an enter.
TEST(ContactTrackerTest, ListenerAddedWhileTouchingStartsWithAnEnter) {
  enum class Where { ColliderObject, BodyObjectEnabledLater };
  for (Where where : {Where::ColliderObject, Where::BodyObjectEnabledLater}) {
    SCOPED_TRACE(where == Where::ColliderObject ? "on the collider's object" : "on the body's object");
    // The fixture and the log are made anew for each case, so the second one starts in an empty
    // world with no entries from the first.
    PhysicsFixture ctx;
    std::vector<std::string> log;
    MakeGround();
    GameObject* root = GameObject::Create("Crate");
    root->transform().SetPosition(Vector3(0, 0.5f, 0));
    auto* body = root->AddComponent<Rigidbody>();
    GameObject* part = GameObject::Create("Part", &root->transform());
    part->AddComponent<BoxCollider>();
    if (where == Where::BodyObjectEnabledLater) {
      root->AddComponent<Recorder>()->log = &log;
      body->SetEnabled(false);  // the collider stands alone, static, and nobody on it listens
    }
    ctx.RunFor(0.5f);
    // Both cases are silent here for different reasons: in one there is no recorder at all, in the
    // other it sits on an object whose body is off. By now the crate has long been touching the
    // ground.
    EXPECT_TRUE(log.empty());
    if (where == Where::ColliderObject)
      part->AddComponent<Recorder>()->log = &log;
    else
      body->SetEnabled(true);
    // Three steps leave room for the enter and at least one stay. The pair is old, yet for the new
    // listener it has to begin with an enter.
    ctx.Step(3);
    const std::string owner = where == Where::ColliderObject ? "Part" : "Crate";
    EXPECT_EQ(Count(log, owner + ":CollisionEnter:Ground"), 1u);
    EXPECT_GE(Count(log, owner + ":CollisionStay:Ground"), 1u);
  }
}

// A trigger moving with a body hears other bodies, but not the bodies below its own (an enemy's hearing
// range round its ragdoll bones); a bone taken out from under it is heard like any other.
TEST(ContactTrackerTest, ATriggerOnABodyDoesNotHearTheBodiesBelowIt) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* enemy = GameObject::Create("Enemy");
  enemy->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* hearing = GameObject::Create("Hearing");
  hearing->transform().SetParent(&enemy->transform());
  auto* range = hearing->AddComponent<SphereCollider>();
  range->radius = 3;
  range->isTrigger = true;
  hearing->AddComponent<Recorder>()->log = &log;
  // The bone is about 0.5 from the centre of the hearing range and the visitor 1, both far inside
  // its radius of 3. Distance cannot explain why one is heard and the other is not; the parent set
  // two lines below does.
  GameObject* bone = MakeBox("Bone", Vector3(0, 0.5f, 0), Vector3(0.4f, 0.4f, 0.4f), true);
  bone->GetComponent<Rigidbody>()->isKinematic = true;
  bone->transform().SetParent(&enemy->transform());
  GameObject* visitor = MakeBox("Visitor", Vector3(1, 0, 0), Vector3(0.4f, 0.4f, 0.4f), true);
  visitor->GetComponent<Rigidbody>()->isKinematic = true;
  for (int i = 0; i < 3; ++i) ctx.Step();
  EXPECT_EQ(Count(log, "Hearing:TriggerEnter:Visitor"), 1u);
  EXPECT_EQ(Count(log, "Hearing:TriggerEnter:Bone"), 0u);
  // The enemy is at the origin, so the bone stays where it was when it is detached. The enter that
  // follows comes from the changed hierarchy alone.
  bone->transform().SetParent(nullptr);
  for (int i = 0; i < 3; ++i) ctx.Step();
  EXPECT_EQ(Count(log, "Hearing:TriggerEnter:Bone"), 1u) << "no longer below the trigger's body";
  bone->transform().SetPosition(Vector3(10, 0, 0));
  ctx.Step();
  EXPECT_EQ(Count(log, "Hearing:TriggerExit:Bone"), 1u);
}

// Ground, box and ball are marked to survive the unload, while Gone and the zone leave with the
// scene. The zone reaches 1.5 to each side and touches neither the ball, whose edge is at 2.5, nor
// Gone, so the kept box is the body it surrounds.
TEST(ContactTrackerTest, AnUnloadKeepsWhatStaysInTouchAndWhatLeavesEndsSilently) {
  PhysicsFixture ctx;
  std::vector<std::string> log;
  GameObject* ground = MakeGround();
  DontDestroyOnLoad(ground);
  GameObject* kept = MakeBox("Kept", Vector3(0, 0.6f, 0), Vector3::One(), true);
  kept->AddComponent<Recorder>()->log = &log;
  DontDestroyOnLoad(kept);
  GameObject* ball = MakeSphere("Ball", Vector3(3, 0.6f, 0), 0.5f, true);
  ball->AddComponent<Recorder>()->log = &log;
  DontDestroyOnLoad(ball);
  MakeBox("Gone", Vector3(-3, 0.6f, 0), Vector3::One(), true)->AddComponent<Recorder>()->log = &log;
  MakeZone(Vector3(0, 0.5f, 0), Vector3(3, 2, 3), &log);  // round the kept box, leaves with the scene
  ctx.RunFor(4.0f);
  // Asleep, so their pairs with the ground are not even tested while the scene goes.
  ASSERT_TRUE(kept->GetComponent<Rigidbody>()->IsSleeping());

  log.clear();
  ctx.engine().UnloadScene();
  const uint64_t before = ctx.Steps();
  ctx.RunFor(0.5f);
  // The stays are compared with the steps actually run, so a step missed just after the unload
  // shows up, and so does a pair reported twice.
  const size_t steps = ctx.Steps() - before;

  // The kept box goes on resting on the kept ground, heard on every step; what left says nothing more.
  EXPECT_EQ(Count(log, "Kept:CollisionStay:Ground"), steps);
  EXPECT_EQ(Count(log, "Ball:CollisionStay:Ground"), steps);
  // A single pattern for the whole log excludes exits for what left, fresh enters for pairs that
  // merely continued, and anything from the zone.
  for (const std::string& e : log) EXPECT_TRUE(e.find("Stay:Ground") != std::string::npos) << e;
  EXPECT_NEAR(kept->transform().Position().y, 0.5f, 0.05f);

  // New pairs still form.
  GameObject* dropped = MakeSphere("Dropped", Vector3(0, 3, 0), 0.25f, true);
  dropped->AddComponent<Recorder>()->log = &log;
  log.clear();
  // The kept box's top is at y = 1, so the ball falls 1.75 m until its centre is at 1.25. That
  // takes about 0.6 s of the one second given.
  ctx.RunFor(1.0f);
  EXPECT_EQ(Count(log, "Dropped:CollisionEnter:Kept"), 1u);
}
