// The camera manager on the main camera: the framing-distance tween and bounce, switching virtual cameras
// with a blend, the activators, and detaching and attaching the gameplay camera.
#include "game/camera/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/camera/camera_activator.h"
#include "game/camera/gameplay_camera_activator.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "tests/game/camera/camera_test_scene.h"

namespace game::camera {
namespace {

using platform::Vector3;
using testing::CameraScene;

constexpr float kDt = 0.02f;

// Frame by frame, the distance over `seconds`.
std::vector<float> Record(CameraScene& s, float seconds) {
  std::vector<float> out;
  const int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) {
    s.ctx.Step();
    out.push_back(s.gameplay->cameraDistance);
  }
  return out;
}

TEST(CameraManagerTest, TheRigTemplateIsTheMainCameraAndFollowsTheBodyTarget) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  EXPECT_EQ(CameraManager::Main(), s.cameras);
  EXPECT_EQ(s.cameras->ActiveVirtualCamera(), s.gameplay);
  EXPECT_EQ(s.gameplay->follow.Get(), s.BodyMover().Target());
}

// Out to the peak in the first half of the time and back to where it began in the second, for a zoom out
// and a zoom in.
TEST(CameraManagerTest, BounceGoesOutInHalfTheTimeAndBackInTheOtherHalf) {
  struct Case {
    float from, to, time;
  };
  const Case cases[] = {{10, 16, 1}, {12, 4, 0.4f}, {10, 16, 2}};
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  for (const Case& c : cases) {
    s.gameplay->cameraDistance = c.from;
    s.cameras->BounceGameplayCameraDistance(c.to, c.time);
    const std::vector<float> d = Record(s, c.time);
    const size_t half = d.size() / 2 - 1;
    EXPECT_NEAR(d[half], c.to, 1e-3f) << c.from << " -> " << c.to << " at half time";
    EXPECT_NEAR(d.back(), c.from, 1e-3f) << c.from << " -> " << c.to << " at the end";
    const float sign = c.to > c.from ? 1.0f : -1.0f;
    for (size_t i = 1; i < d.size(); ++i) {
      const float step = (d[i] - d[i - 1]) * sign;
      if (i <= half) {
        EXPECT_GT(step, 0) << "frame " << i << " heads out";
      } else {
        EXPECT_LT(step, 0) << "frame " << i << " heads back";
      }
    }
    EXPECT_FALSE(s.cameras->IsDistanceTweening());
  }
}

// Throws come faster than the zoom (the joystick is blocked for half a second, the zoom lasts a second): a
// bounce that starts during the previous one returns to the distance the camera rested at.
TEST(CameraManagerTest, ABounceDuringABounceReturnsToTheRestingDistance) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  s.gameplay->cameraDistance = 10;
  s.cameras->BounceGameplayCameraDistance(16, 1);
  Record(s, 0.6f);
  EXPECT_GT(s.gameplay->cameraDistance, 13) << "on its way back";
  s.cameras->BounceGameplayCameraDistance(16, 1);
  const std::vector<float> d = Record(s, 1);
  EXPECT_NEAR(d[24], 16, 1e-3f);
  EXPECT_NEAR(d.back(), 10, 1e-3f);
  Record(s, 0.5f);
  EXPECT_NEAR(s.gameplay->cameraDistance, 10, 1e-3f) << "nothing else is still tweening it";
}

TEST(CameraManagerTest, SetDistanceTweensToTheValueAndReplacesARunningBounce) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  s.gameplay->cameraDistance = 10;
  s.cameras->BounceGameplayCameraDistance(16, 1);
  Record(s, 0.2f);
  s.cameras->SetGameplayCameraDistance(8, 0.5f);
  const std::vector<float> d = Record(s, 0.5f);
  EXPECT_NEAR(d.back(), 8, 1e-3f);
  Record(s, 1);
  EXPECT_NEAR(s.gameplay->cameraDistance, 8, 1e-3f) << "the bounce no longer pulls it back";

  // A non-number is refused with a log line, and the distance stays.
  platform::Log::SetEcho(false);
  s.cameras->SetGameplayCameraDistance(NAN, 1);
  s.cameras->BounceGameplayCameraDistance(16, INFINITY);
  Record(s, 1);
  EXPECT_NEAR(s.gameplay->cameraDistance, 8, 1e-3f);
  EXPECT_TRUE(platform::Log::Contains("SetGameplayCameraDistance called with", platform::LogLevel::Error));
  EXPECT_TRUE(platform::Log::Contains("BounceGameplayCameraDistance called with", platform::LogLevel::Error));
  platform::Log::SetEcho(true);
}

TEST(CameraManagerTest, ActivateCameraSwitchesObjectsAndBlendsOverTheGivenTime) {
  CameraScene s(R"(, {"name": "Overview", "active": false, "position": [0, 30, 0], "rotation": [90, 0, 0],
                      "components": [{"type": "VirtualCamera", "priority": 10}]})");
  ASSERT_TRUE(s.loaded);
  platform::VirtualCamera* other = nullptr;
  for (auto* c : s.ctx.engine().FindObjectsOfType<platform::VirtualCamera>(true))
    if (c->gameObject().Name() == "Overview") other = c;
  ASSERT_NE(other, nullptr);

  s.cameras->ActivateCamera(other, 0.5f);
  EXPECT_FALSE(s.gameplay->gameObject().ActiveSelf());
  EXPECT_TRUE(other->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(s.Brain().defaultBlend.time, 0.5f);
  s.ctx.Step();
  EXPECT_EQ(s.Brain().ActiveVirtualCamera(), other);
  EXPECT_TRUE(s.Brain().IsBlending());
  s.ctx.Step(25);
  EXPECT_FALSE(s.Brain().IsBlending()) << "blended over half a second";

  s.cameras->ActivateGameplayCamera(0);
  s.ctx.Step();
  EXPECT_EQ(s.Brain().ActiveVirtualCamera(), s.gameplay);
  EXPECT_FALSE(other->gameObject().ActiveSelf());
  EXPECT_FALSE(s.Brain().IsBlending()) << "a zero blend cuts";

  // No camera to activate: nothing changes.
  s.cameras->ActivateCamera(nullptr, 1);
  EXPECT_TRUE(s.gameplay->gameObject().ActiveSelf());
}

TEST(CameraManagerTest, ActivatorsSwitchThroughTheMainCamera) {
  CameraScene s(R"(, {"name": "Closeup", "position": [0, 3, -4],
                      "components": [{"type": "VirtualCamera", "priority": 10}]},
                    {"name": "Switches", "components": [
                      {"type": "CameraActivator", "cameraToActivate": "Closeup", "blendDuration": 0.3},
                      {"type": "GameplayCameraActivator", "cameraToActivate": "Closeup", "blendDuration": 0.7}]})");
  ASSERT_TRUE(s.loaded);
  platform::GameObject* switches = s.ctx.Find("Switches");
  auto* closeup = s.ctx.Find("Closeup")->GetComponent<platform::VirtualCamera>();
  s.ctx.Step();
  // The close-up was made live after the gameplay camera, so it shows first; the gameplay activator
  // switches back.
  ASSERT_EQ(s.Brain().ActiveVirtualCamera(), closeup);

  switches->GetComponent<GameplayCameraActivator>()->ActivateCamera();
  s.ctx.Step();
  EXPECT_EQ(s.Brain().ActiveVirtualCamera(), s.gameplay);
  EXPECT_FLOAT_EQ(s.Brain().defaultBlend.time, 0.7f);

  // Called as a designer-wired operation: the base's registered operation reaches the override.
  const platform::TypeInfo* info = platform::TypeRegistry::Global().Find("CameraActivator");
  ASSERT_NE(info, nullptr);
  const platform::OperationInfo* op = info->FindOperation("ActivateCamera");
  ASSERT_NE(op, nullptr);
  op->call(*switches->GetComponent<CameraActivator>(), {});
  s.ctx.Step();
  EXPECT_EQ(s.Brain().ActiveVirtualCamera(), closeup);
  EXPECT_FLOAT_EQ(s.Brain().defaultBlend.time, 0.3f);

  op->call(*switches->GetComponent<GameplayCameraActivator>(), {});
  s.ctx.Step();
  EXPECT_EQ(s.Brain().ActiveVirtualCamera(), s.gameplay);
}

TEST(CameraManagerTest, DetachStopsFollowingAndAttachFollowsThePlayersBodyTarget) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  s.cameras->DetachCurrentCamera();
  EXPECT_EQ(s.gameplay->follow.Get(), nullptr);
  const Vector3 before = s.gameplay->transform().Position();
  s.player->TeleportPlayerTo({20, 0, 20});
  s.ctx.Step(5);
  EXPECT_EQ(s.gameplay->transform().Position(), before) << "a detached camera stays put";

  s.cameras->AttachCameraToPlayer();
  EXPECT_EQ(s.gameplay->follow.Get(), s.BodyMover().Target());
  s.ctx.Step(100);
  EXPECT_GT(s.gameplay->transform().Position().x, 15) << "framing the player again";
}

}  // namespace
}  // namespace game::camera
