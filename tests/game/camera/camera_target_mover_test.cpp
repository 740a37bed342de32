// The look-ahead of the camera target movers: limits applied in the level's own frame, the smoothing,
// world-space targets, bad limits in content, and the player template driving both of its movers.
#include "game/camera/camera_target_mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/player/player_types.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "tests/game/camera/camera_test_scene.h"
#include "tests/support/scene_test_context.h"

namespace game::camera {
namespace {

using platform::Vector2;
using platform::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// The angle the player controller hands over: from the level's forward to the world forward.
float AngleFor(Vector3 levelForward) {
  return Vector3::SignedAngle(levelForward, Vector3::Forward(), Vector3::Up());
}

class MoverTest : public ::testing::Test {
 protected:
  MoverTest() {
    platform::GameObject* go = platform::GameObject::Create("Mover");
    mover = go->AddComponent<CameraTargetMover>();
    target = &platform::GameObject::Create("Target", &go->transform())->transform();
    mover->target.Reset(target);
    ctx.Step();  // the frame time is now the fixed delta
  }
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  CameraTargetMover* mover = nullptr;
  platform::Transform* target = nullptr;
};

// With a rate high enough to arrive in one frame, the target lands on the goal. Expected goals are written
// in world terms; a level facing +x has its right along -z.
TEST_F(MoverTest, LimitsApplyInTheLevelFrame) {
  struct Case {
    const char* name;
    Vector3 levelForward;
    Vector3 dir;  // world space
    Vector2 xMinMax, zMinMax;
    Vector3 expected;
  };
  const Vector2 side{-1, 1}, back{-1, 0};
  const Case cases[] = {
      {"forward is not led", {0, 0, 1}, {0, 0, 1}, side, back, {0, 0, 0}},
      {"backward leads the full distance", {0, 0, 1}, {0, 0, -1}, side, back, {0, 0, -3}},
      {"sideways leads the full distance", {0, 0, 1}, {1, 0, 0}, side, back, {3, 0, 0}},
      {"level +x: walking its forward is not led", {1, 0, 0}, {1, 0, 0}, side, back, {0, 0, 0}},
      {"level +x: walking its back leads behind", {1, 0, 0}, {-1, 0, 0}, side, back, {-3, 0, 0}},
      {"level +x: world +z is its left", {1, 0, 0}, {0, 0, 1}, side, back, {0, 0, 3}},
      {"the direction is normalised first", {1, 0, 0}, {0, 0, 5}, side, back, {0, 0, 3}},
      {"level +x: diagonal keeps only its sideways part", {1, 0, 0}, {1, 0, 1}, side, back, {0, 0, 2.1213f}},
      {"level +x: right clamped to the maximum",
       {1, 0, 0},
       {0, 0, -1},
       {-0.5f, 0.25f},
       {-1, 0.5f},
       {0, 0, -0.75f}},
      {"level +x: left clamped to the minimum",
       {1, 0, 0},
       {0, 0, 1},
       {-0.5f, 0.25f},
       {-1, 0.5f},
       {0, 0, 1.5f}},
      {"level +x: forward clamped to the maximum",
       {1, 0, 0},
       {1, 0, 0},
       {-0.5f, 0.25f},
       {-1, 0.5f},
       {1.5f, 0, 0}},
      {"level -z: walking world +z is its back", {0, 0, -1}, {0, 0, 1}, side, back, {0, 0, 3}},
      {"zero stays zero", {1, 0, 0}, {0, 0, 0}, side, back, {0, 0, 0}},
  };
  mover->targetMoveSpeed = 1000;
  for (const Case& c : cases) {
    mover->xMinMax = c.xMinMax;
    mover->zMinMax = c.zMinMax;
    target->SetLocalPosition({9, 9, 9});
    mover->UpdateLookAhead(c.dir, AngleFor(c.levelForward));
    ExpectNear(target->LocalPosition(), c.expected, 1e-4f, c.name);
  }
}

TEST_F(MoverTest, OffsetIsAddedAndSmoothingClosesAShareOfTheGapPerFrame) {
  mover->targetOffset = {0, 1, 0};
  // 2 per second over a 0.02-second frame: 4% of the gap.
  mover->UpdateLookAhead({1, 0, 0}, 0);
  ExpectNear(target->LocalPosition(), Vector3(0.12f, 0.04f, 0), 1e-5f, "first frame");
  for (int i = 0; i < 400; ++i) mover->UpdateLookAhead({1, 0, 0}, 0);
  ExpectNear(target->LocalPosition(), Vector3(3, 1, 0), 1e-3f, "settled");
  // No direction: back toward the offset.
  for (int i = 0; i < 400; ++i) mover->UpdateLookAhead({0, 0, 0}, 0);
  ExpectNear(target->LocalPosition(), Vector3(0, 1, 0), 1e-3f, "pulled back");
}

TEST_F(MoverTest, GlobalPositionsLeadFromTheMoversOwnPosition) {
  mover->useGlobalPos = true;
  mover->targetMoveSpeed = 1000;
  mover->targetOffset = {0, 2, 0};
  mover->transform().SetPosition({5, 0, 5});
  target->SetParent(nullptr);
  target->SetPosition({0, 0, 0});
  mover->UpdateLookAhead({-1, 0, 0}, 0);
  ExpectNear(target->Position(), Vector3(2, 2, 5), 1e-4f, "world goal");
}

TEST_F(MoverTest, WithoutATargetNothingHappens) {
  mover->target.Reset();
  mover->UpdateLookAhead({1, 0, 0}, 0);  // must not crash
  ExpectNear(target->LocalPosition(), Vector3(0, 0, 0), 0, "untouched");
}

TEST(CameraTargetMoverContentTest, SwappedOrNonNumericLimitsAreReportedAndRepaired) {
  platform::Log::SetEcho(false);
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  platform::Log::Clear();
  platform::GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Lead", "components": [
      {"type": "CameraTargetMover", "xMinMax": [1, -1], "zMinMax": [-0.5, 0.5]}]}]})");
  auto* mover = go->GetComponent<CameraTargetMover>();
  EXPECT_EQ(mover->xMinMax, Vector2(-1, 1));
  EXPECT_EQ(mover->zMinMax, Vector2(-0.5f, 0.5f));
  EXPECT_TRUE(platform::Log::Contains("'Lead': field xMinMax", platform::LogLevel::Error));
  EXPECT_FALSE(platform::Log::Contains("zMinMax"));

  platform::Log::Clear();
  go = platform::GameObject::Create("Odd");
  auto* odd = go->AddComponent<CameraTargetMover>();
  odd->zMinMax = {NAN, 0};
  odd->Awake();
  EXPECT_EQ(odd->zMinMax, Vector2(0, 0));
  EXPECT_TRUE(platform::Log::Contains("'Odd': field zMinMax", platform::LogLevel::Error));
  platform::Log::SetEcho(true);
}

// The template's movers, fed by the player controller: in a level facing +x, steering right (the level's
// right, world -z) leads both targets sideways by their own distances.
TEST(CameraTargetMoverPlayerTest, ThePlayerTemplateFeedsBothMoversInTheLevelFrame) {
  testing::CameraScene s;
  ASSERT_TRUE(s.loaded);
  ASSERT_NE(s.player->cameraBodyTargetMover.Get(), nullptr);
  ASSERT_NE(s.player->cameraLookTargetMover.Get(), nullptr);
  EXPECT_NE(s.player->cameraBodyTargetMover.Get(), s.player->cameraLookTargetMover.Get());
  s.player->forwardMovementDirection = {1, 0, 0};
  s.ctx.RunFor(4, [&] { s.player->Move({1, 0, 0}); });
  ExpectNear(s.BodyMover().Target()->LocalPosition(), Vector3(0, 1, -2), 0.01f, "body target");
  ExpectNear(s.LookMover().Target()->LocalPosition(), Vector3(0, 1, -1.5f), 0.01f, "look target");
  EXPECT_LT(s.player->transform().Position().z, -10) << "the player walked along -z";
}

}  // namespace
}  // namespace game::camera
