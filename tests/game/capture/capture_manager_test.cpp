/*
 * Drives the capture manager frame by frame and checks which object it works on, when the capture
 * completes, what it then holds and how a stop throws what is held. Zone reports go in through
 * Enter() and Leave(), and the manager acts on them at the next fx.Step(). Results come back
 * through the event log stamped with frame numbers, the zone's progress material and the manager's
 * own lists. The throw tests put bodies straight into capturedObjects, call HandleMoveEnd() and
 * read the "Launch" trace records, because the launch happens on a later frame than the stop.
 */
#include "game/capture/capture_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/capture/capture_object_base.h"
#include "game/capture/capture_zone_controller.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/engine_fixture.h"

namespace game::capture {
namespace {

using platform::GameObject;
using platform::Vector3;
using testing::TraceRecorder;

// A power of two, so sums of frame times stay exact in a float and a capture completes on a
// predictable frame instead of one frame early or late through rounding.
constexpr float kFrame = 1.0f / 64.0f;

// ICapturable carries no name, so this casts across to the component that implements it. The
// reference form of dynamic_cast throws std::bad_cast for a capturable that is not a Component.
std::string Name(const ICapturable& c) {
  return dynamic_cast<const platform::Component&>(c).gameObject().Name();
}

// A manager and its zone without a player: the zone's reports are raised by the test, the stop is called
// directly.
class CaptureManagerTest : public ::testing::Test {
 protected:
  // The rig stays inactive while it is wired, so the manager wakes with its zone, points and
  // reticles already assigned. The body runs after the member initialisers, which means the engine
  // in fx exists before the first GameObject::Create().
  CaptureManagerTest() {
    GameObject* rig = GameObject::Create("Rig");
    rig->SetActive(false);
    zone = GameObject::Create("Zone", &rig->transform())->AddComponent<CaptureZoneController>();
    manager = rig->AddComponent<CaptureManager>();
    manager->captureZone.Reset(zone);
    // Two useful points and one garbage point: enough to tell "all busy" from "one still free" for
    // the useful kind, while a single pick exhausts the garbage kind.
    for (int i = 0; i < 2; ++i)
      useful.push_back(AddPoint(rig, "Useful" + std::to_string(i), CaptureObjectTypes::Useful));
    garbage.push_back(AddPoint(rig, "Garbage0", CaptureObjectTypes::Garbage));
    reticleOff = GameObject::Create("ReticleOff", &rig->transform());
    reticleOn = GameObject::Create("ReticleOn", &rig->transform());
    manager->reticleOff.Reset(reticleOff);
    manager->reticleOn.Reset(reticleOn);
    // Both handlers write to the same log, so the tests can check the order of starts and captures
    // across objects as well as their frames.
    manager->OnTargetCaptureStart.Add([this](ICapturable& c) { Log("start " + Name(c)); });
    manager->OnTargetCaptured.Add([this](ICapturable& c) { Log("captured " + Name(c)); });
    rig->SetActive(true);
    fx.Step();  // the manager subscribes before its first frame
  }

  // Files the point in the manager's list that matches its type. Tests may also call it after the
  // rig is active, but must then add the result to useful or garbage themselves, since this does
  // not.
  CapturePoint* AddPoint(GameObject* rig, const std::string& name, CaptureObjectTypes type) {
    auto* point = GameObject::Create(name, &rig->transform())->AddComponent<CapturePoint>();
    point->type = type;
    auto& list = type == CaptureObjectTypes::Useful ? manager->pointsForUsefulObjects
                                                    : manager->pointsForGarbageObjects;
    list.emplace_back(point);
    return point;
  }

  // Has no collider or rigidbody, so the physics cannot report it to the zone. A test has to call
  // Enter() for the manager to hear of it.
  CaptureObjectBase* Crate(const std::string& name, float resistance, bool pushable = true) {
    auto* crate = GameObject::Create(name)->AddComponent<CaptureObjectBase>();
    crate->captureResistance = resistance;
    crate->isPushable = pushable;
    return crate;
  }
  // Invoke() runs the manager's handler inside the call. Listing and resetting can therefore be
  // checked at once, while capturing needs a frame.
  void Enter(ICapturable* c) { zone->OnTargetEnteredInCaptureZone.Invoke(*c); }
  void Leave(ICapturable* c) { zone->OnTargetExitFromCaptureZone.Invoke(*c); }
  // The frame number comes first in the text, so an event raised on the wrong frame fails the
  // comparison just as a wrong name does.
  void Log(const std::string& what) {
    events.push_back(std::to_string(platform::Time::FrameCount()) + " " + what);
  }
  // Reads what the player would see, the value set on the zone's material, which can differ from
  // the object's own CaptureProgress().
  float ZoneProgress() const { return zone->ProgressMaterialInstance()->GetFloat("_Progress"); }
  // Builds the text Log() would produce on a frame counted from now. Expectations made before
  // stepping use positive offsets and those made afterwards use zero or negative ones: after
  // Step(2), the first of the two frames is -1.
  std::string FrameEvent(int frameFromNow, const std::string& what) const {
    return std::to_string(platform::Time::FrameCount() + frameFromNow) + " " + what;
  }

  // Must stay declared before the other members, since it is built first and destroyed last, and
  // the raw pointers below refer to objects living in its engine.
  tether::testing::EngineFixture fx{kFrame};
  CaptureZoneController* zone = nullptr;
  CaptureManager* manager = nullptr;
  std::vector<CapturePoint*> useful, garbage;
  GameObject* reticleOff = nullptr;
  GameObject* reticleOn = nullptr;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(CaptureManagerTest, AGradualCaptureFillsAtSpeedOverResistanceAndCompletesOnTheLastFrame) {
  CaptureObjectBase* crate = Crate("Crate", 0.5f);  // 1/32 per frame: 32 frames, half a second
  Enter(crate);
  // Built before any step, because the offsets count from the current frame. The start falls on
  // the first frame after entry and the capture on the 32nd.
  const Events expected{FrameEvent(1, "start Crate"), FrameEvent(32, "captured Crate")};
  fx.Step();
  EXPECT_EQ(manager->CurrentCapturableObject(), crate);
  EXPECT_EQ(ZoneProgress(), 0.0f) << "the first frame shows no progress";
  fx.Step();
  // Two frames of 1/32 each. The object gained progress on the first frame too, although the zone
  // did not show it.
  EXPECT_FLOAT_EQ(ZoneProgress(), 2.0f / 32.0f);
  // Frames so far: 1 + 1 + 29 = 31, leaving progress at 31/32, so the next step is the one that
  // completes the capture.
  fx.Step(29);
  EXPECT_FALSE(crate->IsCaptured());
  fx.Step();
  EXPECT_TRUE(crate->IsCaptured());
  EXPECT_EQ(events, expected)
      << "OnTargetCaptureStart once, OnTargetCaptured on the frame progress reaches 1";
  // Completing a capture moves the object from the zone list to the held list and clears both the
  // current object and the displayed progress within the same frame.
  EXPECT_EQ(manager->CurrentCapturableObject(), nullptr);
  EXPECT_TRUE(manager->ObjectsInCaptureZone().empty());
  ASSERT_EQ(manager->CapturedObjectCount(), 1);
  EXPECT_EQ(ZoneProgress(), 0.0f);
}

TEST_F(CaptureManagerTest, InstantCaptureByTheManagerTakesAnyObjectOnItsFirstFrameWithoutAFlash) {
  manager->instantCapture = true;
  // At this resistance a gradual capture would need 64 million frames, so a capture on the first
  // one can only come from the manager's flag.
  CaptureObjectBase* stubborn = Crate("Stubborn", 1e6f);
  Enter(stubborn);
  fx.Step();
  EXPECT_TRUE(stubborn->IsCaptured());
  EXPECT_EQ(events, (Events{FrameEvent(0, "start Stubborn"), FrameEvent(0, "captured Stubborn")}));
  fx.Step(5);
  EXPECT_EQ(ZoneProgress(), 0.0f) << "no flash unless the object's own InstantCapture is set";
}

TEST_F(CaptureManagerTest, AnObjectsOwnInstantCaptureFlashesTheZoneAndNeverBecomesCurrent) {
  CaptureObjectBase* crate = Crate("Quick", 5);
  // The flag sits on the object here, while the manager's own instantCapture keeps its default.
  // Resistance 5 would otherwise take 320 frames.
  crate->instantCapture = true;
  Enter(crate);
  fx.Step();
  EXPECT_TRUE(crate->IsCaptured());
  EXPECT_EQ(events, (Events{FrameEvent(0, "start Quick"), FrameEvent(0, "captured Quick")}));
  fx.Step(5);
  EXPECT_GT(ZoneProgress(), 0.0f) << "the flash runs";
  // 36 frames after entry, a little over half a second, the flash has to be over and the material
  // back at zero.
  fx.Step(30);
  EXPECT_EQ(ZoneProgress(), 0.0f);
}

TEST_F(CaptureManagerTest, WorksOnOneObjectAtATimeInOrderOfEntry) {
  manager->instantCapture = true;
  CaptureObjectBase* first = Crate("First", 1);
  CaptureObjectBase* second = Crate("Second", 1);
  // Captured like the others, but since it cannot be pushed it does not join the held objects that
  // a later stop would throw.
  CaptureObjectBase* third = Crate("Third", 1, /*pushable=*/false);
  Enter(first);
  Enter(second);
  Enter(third);
  Enter(first);  // a repeated report is not listed twice
  fx.Step();
  EXPECT_TRUE(first->IsCaptured());
  EXPECT_FALSE(second->IsCaptureStarted()) << "the second starts on the next frame";
  fx.Step(2);
  // With instant capture each object takes one frame. Three frames have passed, so the offsets run
  // from -2 for the first object to 0 for the third.
  EXPECT_EQ(events, (Events{FrameEvent(-2, "start First"), FrameEvent(-2, "captured First"),
                            FrameEvent(-1, "start Second"), FrameEvent(-1, "captured Second"),
                            FrameEvent(0, "start Third"), FrameEvent(0, "captured Third")}));
  ASSERT_EQ(manager->CapturedObjectCount(), 2) << "only pushable objects are held";
  EXPECT_EQ(manager->capturedObjects[0].Get(), first);
  EXPECT_EQ(manager->capturedObjects[1].Get(), second);

  Enter(first);  // a captured object is never listed again
  fx.Step();
  EXPECT_TRUE(manager->ObjectsInCaptureZone().empty());
}

// Leaving the zone throws away partial progress: the object would have to start from zero again,
// and the next listed one takes over on the following frame.
TEST_F(CaptureManagerTest, ACurrentObjectThatLeavesStartsOverAndTheNextBecomesCurrent) {
  CaptureObjectBase* a = Crate("A", 1);
  CaptureObjectBase* b = Crate("B", 1);
  Enter(a);
  Enter(b);
  fx.Step(10);
  ASSERT_EQ(manager->CurrentCapturableObject(), a);
  ASSERT_GT(ZoneProgress(), 0.0f);
  int resets = 0;
  // Subscribed before Leave(), because the reset is raised inside that call and not on the next
  // frame.
  a->OnCaptureReset().Add([&] { ++resets; });
  Leave(a);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(a->CaptureProgress(), 0.0f);
  EXPECT_FALSE(a->IsCaptureStarted());
  EXPECT_EQ(ZoneProgress(), 0.0f);
  EXPECT_EQ(manager->CurrentCapturableObject(), nullptr);
  fx.Step();
  EXPECT_EQ(manager->CurrentCapturableObject(), b);
  // Exactly one frame of progress at resistance 1, which shows that B gained nothing during the
  // ten frames it spent waiting behind A.
  EXPECT_FLOAT_EQ(b->CaptureProgress(), kFrame);

  Leave(b);
  Leave(b);  // leaving twice, or leaving unlisted, changes nothing more
  EXPECT_EQ(b->CaptureProgress(), 0.0f);
  EXPECT_TRUE(manager->ObjectsInCaptureZone().empty());
}

// The garbage point is free throughout, yet the garbage object must still wait. The gate looks at
// the useful points whatever the type of the object, and one free useful point opens it again.
TEST_F(CaptureManagerTest, NothingIsCapturedWhileEveryUsefulPointIsBusyNotEvenGarbage) {
  manager->instantCapture = true;
  CaptureObjectBase* junk = Crate("Junk", 1);
  junk->type = CaptureObjectTypes::Garbage;
  Enter(junk);
  for (auto* p : useful) p->MakeBusy();
  fx.Step(5);
  EXPECT_FALSE(junk->IsCaptureStarted());
  EXPECT_TRUE(events.empty());
  useful[1]->MakeFree();
  fx.Step();
  EXPECT_TRUE(junk->IsCaptured());
}

// The manager looks at the front of its list. An object captured from outside stays there without
// being taken off, so those behind it wait until the zone reports that it left.
TEST_F(CaptureManagerTest, AFirstObjectCapturedBySomethingElseBlocksTheLoop) {
  CaptureObjectBase* a = Crate("A", 1);
  // Resistance 0 means a single frame would be enough, so five frames without a start prove that B
  // was not reached.
  CaptureObjectBase* b = Crate("B", 0);
  Enter(a);
  Enter(b);
  a->Capture();
  fx.Step(5);
  EXPECT_FALSE(b->IsCaptureStarted());
  Leave(a);
  fx.Step();
  EXPECT_TRUE(b->IsCaptured());
}

TEST_F(CaptureManagerTest, AListedObjectDestroyedInsideTheZoneIsDropped) {
  CaptureObjectBase* gone = Crate("Gone", 1);
  CaptureObjectBase* next = Crate("Next", 0);
  Enter(gone);
  Enter(next);
  // Three frames make the first object current with 3/64 progress, so the destruction hits the
  // object being worked on and not merely a waiting one.
  fx.Step(3);
  platform::Destroy(&gone->gameObject());
  // The manager has to notice that the reference is dead, drop it and capture the next object, all
  // within two frames and without a Leave() report.
  fx.Step(2);
  EXPECT_TRUE(next->IsCaptured());
}

TEST_F(CaptureManagerTest, ReticlesShowWhetherAnythingIsHeld) {
  // Reticles are updated as frames run, not inside the calls that change the held list, so each
  // check here follows a step.
  fx.Step();
  EXPECT_TRUE(reticleOff->ActiveSelf());
  EXPECT_FALSE(reticleOn->ActiveSelf());
  Enter(Crate("Crate", 0));
  fx.Step(2);
  EXPECT_FALSE(reticleOff->ActiveSelf());
  EXPECT_TRUE(reticleOn->ActiveSelf());
  manager->HandleMoveEnd();
  fx.Step();
  EXPECT_TRUE(reticleOff->ActiveSelf());
  EXPECT_FALSE(reticleOn->ActiveSelf());
}

TEST_F(CaptureManagerTest, HandsOutFreePointsOfTheKindAtRandomAndFreesThemAllOnAStop) {
  // A fixed seed makes the 300 picks the same on each run. Two free points should get about 150
  // each, so the bound of 100 catches a strong bias without demanding an even split.
  platform::Random::InitState(7);
  useful.push_back(AddPoint(&manager->gameObject(), "Useful2", CaptureObjectTypes::Useful));
  useful[0]->MakeBusy();
  int picked[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    platform::Transform* t = manager->GetRandomFreePoint(CaptureObjectTypes::Useful);
    ASSERT_NE(t, nullptr);
    for (int k = 0; k < 3; ++k)
      if (t == &useful[k]->transform()) ++picked[k];
    // Handing out a point marks it busy. Without this release the third pick would find no free
    // useful point and return null.
    t->gameObject().GetComponent<CapturePoint>()->MakeFree();
  }
  EXPECT_EQ(picked[0], 0) << "a busy point is never handed out";
  EXPECT_GT(picked[1], 100);
  EXPECT_GT(picked[2], 100);

  EXPECT_EQ(manager->GetRandomFreePoint(CaptureObjectTypes::Garbage), &garbage[0]->transform());
  EXPECT_TRUE(garbage[0]->IsBusy());
  EXPECT_EQ(manager->GetRandomFreePoint(CaptureObjectTypes::Garbage), nullptr) << "all busy";

  // A stop also frees useful[0], which the test made busy itself, so the release covers the
  // manager's whole lists and not just the points it handed out.
  manager->HandleMoveEnd();
  for (auto* p : useful) EXPECT_FALSE(p->IsBusy());
  EXPECT_FALSE(garbage[0]->IsBusy());
}

// A stop clears the list as well as the current object. An object still standing in the zone is
// not picked up again by itself; it needs a new entry report.
TEST_F(CaptureManagerTest, AStopResetsAHalfDoneCaptureAndForgetsTheListedObjects) {
  CaptureObjectBase* half = Crate("Half", 1);
  CaptureObjectBase* waiting = Crate("Waiting", 1);
  Enter(half);
  Enter(waiting);
  fx.Step(10);
  manager->HandleMoveEnd();
  EXPECT_EQ(half->CaptureProgress(), 0.0f);
  EXPECT_FALSE(half->IsCaptureStarted());
  EXPECT_EQ(manager->CurrentCapturableObject(), nullptr);
  EXPECT_TRUE(manager->ObjectsInCaptureZone().empty());
  fx.Step(5);
  EXPECT_FALSE(waiting->IsCaptureStarted());
}

// The velocity is the displacement over the time, with half of gravity times the time taken off
// vertically. In the first case z is 4 / 0.5 = 8, and y is 0 + 0.5 * 9.81 * 0.5 = 2.4525, the lift
// that brings the body back to its starting height.
TEST(CaptureManagerVelocity, ReachesTheTargetAfterTheFlightTime) {
  Vector3 v;
  ASSERT_TRUE(CaptureManager::ComputeStartVelocity(Vector3(0, 1, -4), Vector3(0, 1, 0), 0.5f, -9.81f, v));
  EXPECT_FLOAT_EQ(v.z, 8.0f);
  EXPECT_FLOAT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 2.4525f);

  // Integrated exactly, the path ends on the target.
  const Vector3 from(3, 0.5f, 2), to(-1, 2, 6);
  // Here the target is higher and gravity stronger: the rise of 1.5 plus the fall of 0.5 * 20 *
  // 0.09 = 0.9, over 0.3 seconds, gives an upward speed of 8.
  const float t = 0.3f, g = -20;
  ASSERT_TRUE(CaptureManager::ComputeStartVelocity(from, to, t, g, v));
  const Vector3 end = from + v * t + Vector3(0, 0.5f * g * t * t, 0);
  EXPECT_NEAR((end - to).Magnitude(), 0.0f, 1e-5f);
}

TEST(CaptureManagerVelocity, AFlightTimeThatIsNotPositiveIsReportedAndGivesNoVelocity) {
  testing::QuietLog quiet;
  // NaN compares false with everything, so a plain "<= 0" test would let it through, and infinity
  // is positive yet still has to be refused.
  for (float bad : {0.0f, -0.15f, NAN, INFINITY}) {
    // Clearing inside the loop ties the logged error to the current value; otherwise the first
    // failure would satisfy all later checks.
    platform::Log::Clear();
    // An arbitrary non-zero marker: on failure the output must stay untouched, not be set to zero.
    Vector3 v(7, 7, 7);
    EXPECT_FALSE(CaptureManager::ComputeStartVelocity(Vector3(), Vector3(0, 0, 4), bad, -9.81f, v)) << bad;
    EXPECT_EQ(v, Vector3(7, 7, 7));
    EXPECT_TRUE(platform::Log::Contains("ComputeStartVelocity called with invalid timeToTargetPosition",
                                        platform::LogLevel::Error))
        << bad;
  }
}

// ---- throws in the physics simulation

class ThrowTest : public CaptureManagerTest {
 protected:
  // A small sphere that can be thrown. pushableRigidbody is what links the capture object to its
  // body, and gravity stays on unless a test turns it off.
  platform::Rigidbody* Ball(const std::string& name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    go->AddComponent<platform::SphereCollider>()->radius = 0.1f;
    auto* body = go->AddComponent<platform::Rigidbody>();
    auto* capture = go->AddComponent<CaptureObjectBase>();
    capture->isPushable = true;
    capture->pushableRigidbody.Reset(body);
    return body;
  }
  // Puts the object in the state a finished capture leaves it in, without a zone or waiting
  // frames. Capture() sets the flag that the throw later clears, and the order of calls is the
  // order of launch.
  void Hold(platform::Rigidbody* body) {
    auto* capture = body->GetComponent<CaptureObjectBase>();
    capture->Capture();
    manager->capturedObjects.emplace_back(capture);
  }
};

// Reports the contacts of its body.
class ContactRecorder : public platform::Component {
 public:
  void OnCollisionEnter(const platform::Collision& c) override {
    if (c.gameObject) touched.push_back(c.gameObject->Name());
  }
  std::vector<std::string> touched;
};

TEST_F(ThrowTest, TwoBodiesThrownTogetherMeetAtTheContractionPoint) {
  TraceRecorder trace;
  manager->transform().SetPosition(Vector3(0, 0, 0));
  // With the manager at the origin the offset is also the world position of the meeting point,
  // hence the equal target below.
  manager->contractionPointOffset = Vector3(0, 1, 4);
  manager->pushDuration = 0.5f;
  const Vector3 target(0, 1, 4);
  platform::Rigidbody* left = Ball("Left", Vector3(-2, 1.5f, 0.5f));
  platform::Rigidbody* right = Ball("Right", Vector3(2.5f, 0.5f, 1));
  auto* contacts = left->gameObject().AddComponent<ContactRecorder>();
  Hold(left);
  Hold(right);
  fx.Step();

  EXPECT_EQ(manager->CenterPoint(), target) << "without a game manager: own position + offset";
  manager->HandleMoveEnd();
  EXPECT_EQ(manager->CapturedObjectCount(), 0);
  for (auto* b : {left, right}) {
    auto* capture = b->GetComponent<CaptureObjectBase>();
    EXPECT_TRUE(capture->IsPushed());
    EXPECT_FALSE(capture->IsCaptured());
    EXPECT_EQ(capture->CaptureProgress(), 0.0f);
  }

  // Starts far above any real distance, so the first sample replaces it.
  float closest[2] = {1e9f, 1e9f};
  // Launched at the tween update of the next frame, then about half a second of flight.
  fx.RunFor(0.6f, [&] {
    closest[0] = std::min(closest[0], (left->transform().Position() - target).Magnitude());
    closest[1] = std::min(closest[1], (right->transform().Position() - target).Magnitude());
  });
  // Two spheres of radius 0.1 touch when their centres are 0.2 apart, so they cannot both reach
  // the point itself. Being within 0.2 is as much as a meeting there can promise.
  EXPECT_LT(closest[0], 0.2f);
  EXPECT_LT(closest[1], 0.2f);
  EXPECT_EQ(contacts->touched, std::vector<std::string>{"Right"}) << "they collide where they meet";

  auto launches = trace.Named("Launch");
  ASSERT_EQ(launches.size(), 2u);
  for (auto* r : launches) {
    const std::string* object = TraceRecorder::Field<std::string>(*r, "object");
    const Vector3* position = TraceRecorder::Field<Vector3>(*r, "position");
    const Vector3* velocity = TraceRecorder::Field<Vector3>(*r, "velocity");
    const Vector3* to = TraceRecorder::Field<Vector3>(*r, "target");
    const float* flightTime = TraceRecorder::Field<float>(*r, "flightTime");
    ASSERT_TRUE(object && position && velocity && to && flightTime);
    EXPECT_EQ(*to, target);
    EXPECT_EQ(*flightTime, 0.5f);
    Vector3 expected;
    // Starts from the traced position, not the one given to Ball(), because gravity has already
    // moved the bodies by the time they launch. The same function with the same inputs allows an
    // exact comparison.
    ASSERT_TRUE(CaptureManager::ComputeStartVelocity(*position, target, 0.5f, platform::Physics::Gravity().y,
                                                     expected));
    EXPECT_EQ(*velocity, expected);
  }
  EXPECT_EQ(*TraceRecorder::Field<std::string>(*launches[0], "object"), "Left") << "in order of capture";
}

// The swing ends one unit back from the start, along the horizontal part of the direction away
// from the target, and at a height taken from the points' container; the launch begins there.
TEST_F(ThrowTest, TheSwingMovesEachBodyBackAndUpBeforeTheLaunch) {
  GameObject* container = GameObject::Create("Points");
  container->transform().SetPosition(Vector3(0, 0.5f, 0));
  manager->capturePointsContainer.Reset(&container->transform());
  manager->throwSwingTime = 0.25f;
  manager->contractionPointOffset = Vector3(0, 0, 10);
  platform::Rigidbody* ball = Ball("Ball", Vector3(0, 1, 0));
  ball->isKinematic = true;  // held still, so only the swing moves it
  Hold(ball);
  TraceRecorder trace;
  manager->HandleMoveEnd();
  // 0.2 s is short of the 0.25 s swing and the further 0.1 s passes it, so the launch is pinned
  // between the two.
  fx.RunFor(0.2f);
  EXPECT_TRUE(trace.Named("Launch").empty()) << "still swinging";
  fx.RunFor(0.1f);
  auto launches = trace.Named("Launch");
  ASSERT_EQ(launches.size(), 1u);
  const Vector3 from = *TraceRecorder::Field<Vector3>(*launches[0], "position");
  // Back along the unit direction away from the target, its horizontal part only.
  const Vector3 away = (Vector3(0, 1, 0) - Vector3(0, 0, 10)).Normalized();
  // The direction is normalised before its vertical part is dropped, so the step back is slightly
  // under one unit: (0, 1, -10) over the root of 101 gives z of about -0.995.
  EXPECT_NEAR(from.z, away.z, 1e-4f);
  EXPECT_NEAR(from.x, 0.0f, 1e-4f);
  EXPECT_NEAR(from.y, 1.5f, 1e-4f) << "the points' height + 1";
}

TEST_F(ThrowTest, AnInvalidFlightTimeLaunchesNothing) {
  testing::QuietLog quiet;
  TraceRecorder trace;
  manager->pushDuration = 0;
  platform::Rigidbody* ball = Ball("Ball", Vector3(0, 1, 0));
  // Without gravity the body has no other source of speed, so the velocity can be compared with
  // exact zero.
  ball->useGravity = false;
  Hold(ball);
  manager->HandleMoveEnd();
  fx.Step(3);
  EXPECT_TRUE(platform::Log::Contains(CaptureManager::kInvalidFlightTimeError, platform::LogLevel::Error));
  EXPECT_TRUE(trace.Named("Launch").empty());
  EXPECT_EQ(ball->Velocity(), Vector3());
  EXPECT_TRUE(ball->GetComponent<CaptureObjectBase>()->IsPushed()) << "the object is still thrown";
}

TEST_F(ThrowTest, HeldObjectsDestroyedWhileHeldAreDroppedAndAnEmptyThrowDoesNothing) {
  TraceRecorder trace;
  platform::Rigidbody* kept = Ball("Kept", Vector3(0, 1, 0));
  platform::Rigidbody* lost = Ball("Lost", Vector3(1, 1, 0));
  // The object to be destroyed is held first, so the throw has to get past a dead entry at the
  // front of the list to reach the live one.
  Hold(lost);
  Hold(kept);
  platform::Destroy(&lost->gameObject());
  // Lets the destruction take effect before the stop, so the manager meets a reference that is
  // already dead.
  fx.Step();
  manager->HandleMoveEnd();
  fx.Step(2);
  ASSERT_EQ(trace.Named("Launch").size(), 1u);
  EXPECT_EQ(*TraceRecorder::Field<std::string>(*trace.Named("Launch")[0], "object"), "Kept");

  // The first throw emptied the held list, so this stop has nothing to launch and the count stays
  // at one.
  manager->HandleMoveEnd();
  fx.Step(2);
  EXPECT_EQ(trace.Named("Launch").size(), 1u);
}

TEST_F(ThrowTest, ThrowsEveryActiveBodyOfTheHeldObject) {
  TraceRecorder trace;
  platform::Rigidbody* ragdoll = Ball("Enemy", Vector3(0, 1, 0));
  GameObject* arm = GameObject::Create("Arm", &ragdoll->transform());
  arm->AddComponent<platform::SphereCollider>()->radius = 0.1f;
  arm->AddComponent<platform::Rigidbody>();
  // Moves the arm clear of the body: at 0.5 apart, two spheres of radius 0.1 do not overlap and
  // push each other.
  arm->transform().SetLocalPosition(Vector3(0.5f, 0, 0));
  GameObject* hidden = GameObject::Create("Hidden", &ragdoll->transform());
  hidden->AddComponent<platform::Rigidbody>();
  hidden->SetActive(false);
  Hold(ragdoll);
  manager->HandleMoveEnd();
  fx.Step(2);
  std::vector<std::string> names;
  for (auto* r : trace.Named("Launch")) names.push_back(*TraceRecorder::Field<std::string>(*r, "object"));
  // Launch order is the parent's body first, then the child's, and the body on the inactive child
  // is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Enemy", "Arm"}));
}

// Lets a test switch the target on and off and place it freely, at a position that cannot be
// mistaken for the manager's own aim point.
class FakeAutoLock : public platform::Component, public IAutoLockZone {
 public:
  bool hasTarget = true;
  Vector3 target{5, 0, 5};
  bool IsAutoLockTargetExist() const override { return hasTarget; }
  Vector3 AutoLockTargetPosition() const override { return target; }
};

// Three conditions must hold together: auto-lock enabled, something held and a current target. The
// test adds them one at a time and then removes the last. CenterPoint() works out its answer on
// each call, so no frames are needed.
TEST_F(CaptureManagerTest, AimsAtTheAutoLockTargetOnlyWhenEnabledAndSomethingIsHeld) {
  auto* lock = manager->gameObject().AddComponent<FakeAutoLock>();
  manager->autoLockZoneController.Reset(lock);
  manager->transform().SetPosition(Vector3(1, 0, 0));
  manager->contractionPointOffset = Vector3(0, 1, 3);
  const Vector3 ahead(1, 1, 3);  // without a game manager: own position + offset

  EXPECT_EQ(manager->CenterPoint(), ahead) << "auto-lock disabled";
  manager->enableAutoLock = true;
  EXPECT_EQ(manager->CenterPoint(), ahead) << "nothing held";
  manager->capturedObjects.emplace_back(Crate("Held", 0));
  EXPECT_EQ(manager->CenterPoint(), lock->target);
  lock->hasTarget = false;
  EXPECT_EQ(manager->CenterPoint(), ahead) << "no current target";
}

TEST_F(CaptureManagerTest, TracesTheCaptureEventsWithTheObjectsName) {
  TraceRecorder trace;
  // Resistance 0 puts the start and the capture in the same frame, so a single step yields both
  // records, in that order.
  Enter(Crate("Barrel 3", 0));
  fx.Step();
  ASSERT_EQ(trace.records.size(), 2u);
  EXPECT_EQ(trace.records[0].event, "OnTargetCaptureStart");
  EXPECT_EQ(trace.records[1].event, "OnTargetCaptured");
  for (auto& r : trace.records) EXPECT_EQ(*TraceRecorder::Field<std::string>(r, "object"), "Barrel 3");
}

}  // namespace
}  // namespace game::capture
