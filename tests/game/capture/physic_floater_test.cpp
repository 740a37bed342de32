// Floaters: the bob, a body following its point and letting go, and held objects floating to free capture
// points beside the player until the throw, which frees every point for the next captures.
#include "game/capture/physic_floater_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/capture/capture_manager.h"
#include "game/capture/capture_object_base.h"
#include "game/capture/capture_point.h"
#include "game/capture/capture_types.h"
#include "game/capture/pullable_object_physic_floater.h"
#include "game/flow/flow_types.h"
#include "game/player/player_controller.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"

namespace game::capture {
namespace {

using platform::Vector3;

// Seconds per simulated step, so Step(20) covers 0.4 s and 50 steps make one second.
constexpr float kDt = 0.02f;

TEST(PhysicFloaterTest, TheGoalBobsBetweenOneAndTwoUnitsAboveThePointEveryTwoSeconds) {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, kDt};
  auto* floater = platform::GameObject::Create("Floater")->AddComponent<PhysicFloaterBase>();
  platform::GameObject* point = platform::GameObject::Create("Point");
  point->transform().SetPosition({3, 1, -2});
  floater->SetFollowTarget(&point->transform());
  struct Case {
    float time, height;  // height of the goal above the point
  };
  // The expected heights fit extraYOffset + amplitude * (1 + sin(pi * frequency * time)) / 2 with
  // the first two and the frequency at their default of 1. At 0.5 s the sine is 1, giving 1 + 1 =
  // 2; at 1.5 s it is -1, giving 1. Times past 2 s check that the cycle repeats.
  const Case cases[] = {{0, 1.5f}, {0.5f, 2}, {1, 1.5f}, {1.5f, 1}, {2, 1.5f}, {2.5f, 2}, {3.5f, 1}};
  for (const Case& c : cases) {
    const Vector3 goal = floater->GoalAt(c.time);
    EXPECT_NEAR(goal.y - 1, c.height, 1e-5f) << "at " << c.time << " s";
    EXPECT_EQ(goal.x, 3);
    EXPECT_EQ(goal.z, -2);
  }
  // Doubling the frequency moves the top of the bob from 0.5 s to 0.25 s and the bottom from 1.5 s
  // to 0.75 s. With no extra offset and half the amplitude, the range above the point becomes 0 to
  // 0.5.
  floater->frequency = 2;
  floater->amplitude = 0.5f;
  floater->extraYOffset = 0;
  EXPECT_NEAR(floater->GoalAt(0.25f).y - 1, 0.5f, 1e-5f) << "twice as fast, half as high";
  EXPECT_NEAR(floater->GoalAt(0.75f).y - 1, 0, 1e-5f);
}

class FloatingBody : public ::testing::Test {
 protected:
  FloatingBody() {
    platform::GameObject* go = platform::GameObject::Create("Crate");
    body = go->AddComponent<platform::Rigidbody>();
    go->AddComponent<platform::SphereCollider>()->radius = 0.3f;
    // The body starts kinematic and weightless, so it rests at the origin until StartFloating
    // switches both flags. The tests rely on that to tell a floater that is idle from one that is
    // running.
    body->isKinematic = true;
    body->useGravity = false;
    floater = go->AddComponent<PhysicFloaterBase>();
    floater->rb.Reset(body);
    point = &platform::GameObject::Create("Point")->transform();
    point->SetPosition({2, 3, 0});
  }
  Vector3 Position() const { return body->transform().Position(); }

  // Members are initialised before the constructor body runs, so the engine context already exists
  // when the body creates its objects. The pointers below do not own what they point to.
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, kDt};
  platform::Rigidbody* body = nullptr;
  PhysicFloaterBase* floater = nullptr;
  platform::Transform* point = nullptr;
};

TEST_F(FloatingBody, DisabledByDefaultThenFollowsAndSettlesOnThePoint) {
  // Setting a target alone is not enough to move the body; StartFloating has to be called as well.
  floater->SetFollowTarget(point);
  ctx.Step(20);
  EXPECT_EQ(Position(), Vector3(0, 0, 0)) << "a fresh floater does nothing";

  floater->amplitude = 0;  // no bob: the goal is 1 unit above the point
  floater->StartFloating();
  EXPECT_FALSE(floater->isDisabled);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  // The body is still at x = 0 when its first velocity is worked out and the goal is at x = 2, so
  // the gap is the full 2 units and the expected speed is 2 * 9 = 18.
  ctx.Step(1);
  // 450 x 0.02 = 9 times the remaining gap per second.
  EXPECT_NEAR(body->Velocity().x, 18, 1e-3f);
  ctx.RunFor(2);
  EXPECT_NEAR(Position().x, 2, 0.01f);
  EXPECT_NEAR(Position().z, 0, 0.01f);
  EXPECT_NEAR(Position().y, 4, 0.05f) << "gravity pulls it only a little below the goal";

  // The point moves: the body trails it.
  point->SetPosition({-2, 3, 4});
  ctx.RunFor(2);
  EXPECT_NEAR(Position().x, -2, 0.01f);
  EXPECT_NEAR(Position().z, 4, 0.01f);
}

TEST_F(FloatingBody, TheBodyBobsWithTheGoal) {
  floater->SetFollowTarget(point);
  floater->StartFloating();
  // The first two seconds let the body catch up from the origin. The next two span one whole
  // period of the bob, so the lowest and highest points are both sampled whatever the phase at the
  // start.
  ctx.RunFor(2);
  // Starting values far outside the reachable range make the first sample replace both.
  float low = 1e9f, high = -1e9f;
  ctx.RunFor(2, [&] {
    low = std::min(low, Position().y - 3);
    high = std::max(high, Position().y - 3);
  });
  // The goal moves between 1 and 2 units above the point, which sits at y = 3. The body trails the
  // goal and gravity pulls on it, so its own extremes are checked against bands around 1 and 2
  // rather than exact values.
  EXPECT_GT(low, 0.9f);
  EXPECT_LT(low, 1.15f);
  EXPECT_GT(high, 1.85f);
  EXPECT_LT(high, 2.05f);
}

TEST_F(FloatingBody, StopFloatingLetsGoWithTheVelocityItHas) {
  floater->SetFollowTarget(point);
  floater->StartFloating();
  ctx.Step(3);
  const Vector3 moving = body->Velocity();
  EXPECT_GT(moving.x, 1);
  floater->StopFloating();
  EXPECT_TRUE(floater->isDisabled);
  // Compared before another step runs, so this shows that StopFloating itself leaves the velocity
  // untouched and the throw or fall that follows starts from it.
  EXPECT_EQ(body->Velocity(), moving);
  const Vector3 at = Position();
  ctx.Step(10);
  // Ten steps last 0.2 s, so an undisturbed body would drift 0.2 * moving.x; asking for more than
  // 0.15 leaves some room for slowing down.
  EXPECT_GT(Position().x - at.x, moving.x * 0.15f) << "it keeps drifting";
  EXPECT_LT(body->Velocity().y, moving.y - 1) << "and gravity takes over";
}

TEST_F(FloatingBody, MissingBodyOrTargetAndOddNumbersAreHarmless) {
  floater->StartFloating();
  ctx.Step(5);  // no target
  // Just x is checked, because StartFloating has turned gravity on and the height is free to
  // change.
  EXPECT_EQ(Position().x, 0);
  floater->SetFollowTarget(point);
  // A NaN that reached the velocity would spread to the position and stay there, so the position
  // must still be finite after several steps.
  floater->followVelocity = NAN;
  ctx.Step(5);
  EXPECT_TRUE(Position().IsFinite());
  // Nothing is asserted after this; the steps pass if the floater copes with having no body while
  // it is enabled.
  floater->rb.Reset();
  ctx.Step(5);  // no body
}

using PrefsGuard = tether::testing::ScopedMemoryPrefs;

// Held objects float past the player and each other on their way to the points. Here they must not shove the
// capsule or knock a crate still being captured out of the zone (which point each gets is random), so the
// player and the crates sit on layers that ignore each other, and crates ignore crates.
constexpr int kPlayerLayer = 8;
constexpr int kHeldLayer = 12;

// A crate with a floater, as a level adds it to the shipped template.
std::string FloatingCrate(const std::string& name, Vector3 at, const char* type = "Useful") {
  // The fragment begins with a comma and a space so that it can follow another object in a JSON
  // list; a caller that puts it first must cut those two characters off. The floater's rb refers
  // to the crate by name, so names within a scene have to differ. Amplitude 0.2 with no offset
  // keeps the goal 0 to 0.2 above the capture point.
  return R"(, {"template": "Capture/ThrowableCrate", "name": ")" + name + R"(", "layer": )" +
         std::to_string(kHeldLayer) + R"(, "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + ", " + std::to_string(at.z) +
         R"(], "overrides": [{"type": "CaptureObjectBase", "captureType": ")" + type +
         R"("}], "components": [{"type": "PullableObjectPhysicFloater", "rb": ")" + name +
         R"(", "amplitude": 0.2, "extraYOffset": 0}]})";
}

// The player with the capture rig and the camera rig on a floor.
class HeldObjectsTest : public ::testing::Test {
 protected:
  // Builds the scene from the fixed objects plus `extra`, which is pasted directly after the
  // player and so must be empty or start with a comma. The overrides tie the player, capture zone
  // and camera together by path, so renaming an object here means changing those paths too.
  void Load(const std::string& extra) {
    const std::string scene = R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
      {"template": "CameraRig", "name": "CameraRig", "overrides": [
        {"path": "GameplayCamera", "type": "VirtualCamera", "follow": "Player/CameraBodyTarget",
         "cameraDistance": 10}]},
      {"template": "Player", "name": "Player", "layer": )" +
                              std::to_string(kPlayerLayer) + R"(,
       "overrides": [{"type": "PlayerController", "captureZone": "Player/CaptureRig/CaptureZone",
                      "captureManager": "Player/CaptureRig"}],
       "children": [{"template": "Capture/CaptureRig",
                     "overrides": [{"path": "CaptureZone", "type": "CaptureZoneController",
                                    "playerController": "Player"}]}]})" +
                              extra + "\n]}";
    ASSERT_TRUE(ctx.LoadScene(scene));
    // Both rules are set before the first step, so the crates never get a simulated frame in which
    // they could push the player or one another.
    platform::Physics::IgnoreLayerCollision(kPlayerLayer, kHeldLayer);
    platform::Physics::IgnoreLayerCollision(kHeldLayer, kHeldLayer);
    ctx.Step();
    player = ctx.Find("Player")->GetComponent<game::player::PlayerController>();
    manager = ctx.Find("Player/CaptureRig")->GetComponent<CaptureManager>();
    camera = ctx.Find("CameraRig/GameplayCamera")->GetComponent<platform::VirtualCamera>();
    ASSERT_TRUE(player && manager && camera);
  }
  CaptureObjectBase* Crate(const std::string& name) {
    return ctx.Find(name)->GetComponent<CaptureObjectBase>();
  }
  PullableObjectPhysicFloater* FloaterOf(const std::string& name) {
    return ctx.Find(name)->GetComponent<PullableObjectPhysicFloater>();
  }
  // Counts over both kinds of point, so a test can tell that a capture took exactly one point and
  // no other.
  int BusyPoints() const {
    int busy = 0;
    for (auto* list : {&manager->pointsForUsefulObjects, &manager->pointsForGarbageObjects})
      for (auto& p : *list) busy += p->IsBusy() ? 1 : 0;
    return busy;
  }
  // The zone opens when the player starts moving; the crates are then captured one after the other.
  void CaptureAll() {
    // Raises the event directly instead of simulating joystick input. The 80 steps that follow
    // give 1.6 s for the captures to finish one after another.
    player->OnMoveStart.Invoke();
    ctx.Step(80);
  }

  // The log and preference guards are declared ahead of the context, so they are in place before
  // it is built and are removed after it is destroyed.
  testing::QuietLog quiet;
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&game::flow::RegisterTypes, &game::capture::RegisterTypes}, kDt};
  game::player::PlayerController* player = nullptr;
  CaptureManager* manager = nullptr;
  platform::VirtualCamera* camera = nullptr;
};

TEST_F(HeldObjectsTest, CapturedObjectsFloatToFreePointsOfTheirKindBesideThePlayer) {
  Load(FloatingCrate("CrateA", {-0.6f, 0.35f, 2.2f}) + FloatingCrate("CrateB", {0.6f, 0.35f, 1.6f}) +
       FloatingCrate("Junk", {0, 0.35f, 1.9f}, "Garbage"));
  CaptureAll();
  // A set drops duplicates, so two objects sent to the same point would leave fewer than three
  // entries.
  std::set<platform::Transform*> targets;
  for (const char* name : {"CrateA", "CrateB", "Junk"}) {
    ASSERT_TRUE(Crate(name)->IsCaptured()) << name;
    PullableObjectPhysicFloater* f = FloaterOf(name);
    EXPECT_FALSE(f->isDisabled) << name << " floats";
    ASSERT_NE(f->targetTransform.Get(), nullptr) << name;
    auto* point = f->targetTransform->gameObject().GetComponent<CapturePoint>();
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->IsBusy());
    EXPECT_EQ(point->Type(), Crate(name)->Type()) << name << " takes a point of its own kind";
    targets.insert(f->targetTransform.Get());
  }
  EXPECT_EQ(targets.size(), 3u) << "one point each";
  EXPECT_EQ(BusyPoints(), 3);

  ctx.RunFor(1.5f);
  for (const char* name : {"CrateA", "CrateB", "Junk"}) {
    const Vector3 at = ctx.Find(name)->transform().Position();
    const Vector3 point = FloaterOf(name)->targetTransform->Position();
    // The height is left out here because it bobs; the next check covers it separately.
    EXPECT_LT((Vector3(at.x, 0, at.z) - Vector3(point.x, 0, point.z)).Magnitude(), 0.1f) << name;
    // The goal swings from 0 to 0.2 above the point, so 0.1 is its middle. The tolerance of 0.15
    // covers the swing of 0.1 either way and leaves 0.05 for lag and gravity.
    EXPECT_NEAR(at.y - point.y, 0.1f, 0.15f) << name << " hovers at its point";
  }
}

TEST_F(HeldObjectsTest, WithNoFreePointTheObjectIsCapturedButStaysWhereItIs) {
  Load(FloatingCrate("Junk", {0, 0.35f, 1.9f}, "Garbage"));
  // Just the garbage points are taken, so the useful ones stay free. The object must still get no
  // target, which shows that it does not borrow a point of the other kind.
  for (auto& p : manager->pointsForGarbageObjects) p->MakeBusy();
  const Vector3 at = ctx.Find("Junk")->transform().Position();
  CaptureAll();
  ASSERT_TRUE(Crate("Junk")->IsCaptured());
  EXPECT_TRUE(FloaterOf("Junk")->isDisabled);
  EXPECT_EQ(FloaterOf("Junk")->targetTransform.Get(), nullptr);
  EXPECT_LT((ctx.Find("Junk")->transform().Position() - at).Magnitude(), 0.05f);
}

// The stop resets every held capture just before the throw: the floaters let go so that the launch takes
// the bodies, every point is free again, and the next captures float once more. Each throw zooms the
// camera out and back.
TEST_F(HeldObjectsTest, TheThrowStopsTheFloatersFreesThePointsAndBouncesTheCamera) {
  Load(FloatingCrate("CrateA", {-0.6f, 0.35f, 2.2f}) + FloatingCrate("CrateB", {0.6f, 0.35f, 1.6f}));
  CaptureAll();
  ctx.RunFor(1);
  ASSERT_EQ(manager->CapturedObjectCount(), 2);
  ASSERT_EQ(BusyPoints(), 2);

  player->StopPlayer();
  // Checked before another step runs, so the points have to be released within the StopPlayer call
  // itself.
  EXPECT_EQ(BusyPoints(), 0) << "the stop frees every point";
  for (const char* name : {"CrateA", "CrateB"})
    EXPECT_TRUE(FloaterOf(name)->isDisabled) << name << " lets go";
  const Vector3 target = manager->CenterPoint();
  // The nearest distance over the whole second is kept, since the body may pass the contraction
  // point and be elsewhere when the time is up.
  float closest = 1e9f;
  auto track = [&] {
    closest = std::min(closest, (ctx.Find("CrateA")->transform().Position() - target).Magnitude());
  };
  // The zoom is sampled at its turning point and at its end, 0.5 s apart; 10 is the camera
  // distance that Load puts in the scene.
  ctx.RunFor(0.5f, track);
  EXPECT_NEAR(camera->cameraDistance, manager->zoomOutDistance, 1e-3f) << "out in half the zoom time";
  ctx.RunFor(0.5f, track);
  EXPECT_NEAR(camera->cameraDistance, 10, 1e-3f) << "and back in the other half";
  EXPECT_LT(closest, 0.6f) << "the launch, not the floater, moved the body to the contraction point";

  // The next captures take points again.
  ctx.Spawn(R"({"objects": [)" + FloatingCrate("CrateC", {0, 0.35f, 1.9f}).substr(2) + "]}");
  // The player was stopped above, so movement is enabled again before CaptureAll signals a new
  // start.
  player->EnableJoystickMovement();
  CaptureAll();
  ASSERT_TRUE(Crate("CrateC")->IsCaptured());
  EXPECT_FALSE(FloaterOf("CrateC")->isDisabled);
  // A count of one also shows that the two earlier crates have not claimed their points again.
  EXPECT_EQ(BusyPoints(), 1);
  player->StopPlayer();
  EXPECT_EQ(BusyPoints(), 0);
}

TEST(PullableFloaterTest, WithoutACapturableItWarnsAndNeverFloats) {
  testing::QuietLog quiet;
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, kDt};
  auto* f = platform::GameObject::Create("Lonely")->AddComponent<PullableObjectPhysicFloater>();
  // The warning is looked for before any frame has run, so adding the component must be enough to
  // raise it.
  EXPECT_TRUE(platform::Log::Contains("'Lonely'", platform::LogLevel::Warning));
  f->OnCapture();  // no capturable, no game manager: nothing happens
  EXPECT_TRUE(f->isDisabled);
}

}  // namespace
}  // namespace game::capture
