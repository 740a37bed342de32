/*
 * Checks how a CameraBrain on the main camera picks one of the virtual cameras and copies its pose
 * and field of view to the real one. Tests place virtual cameras as separate objects, step in
 * frames of 0.02 s and read the result from the main camera's transform and lens. The order in
 * which virtual cameras are made or enabled matters, because among equal priorities the latest one
 * wins. Blends, following with damping, impulse shake and loading from JSON are each tested on
 * this rig.
 */
#include "platform/camera/camera_brain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera_impulse_listener.h"
#include "platform/camera/camera_impulse_source.h"
#include "platform/camera/camera_tweens.h"
#include "platform/camera/camera_types.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "tests/support/scene_test_context.h"

namespace {

using namespace platform;

class CameraRig : public ::testing::Test, public tether::testing::SceneTestContext {
 protected:
  CameraRig() : SceneTestContext({RegisterCameraTypes}, 0.02f) {
    mainCamera = GameObject::Create("Main Camera");
    mainCamera->SetTag("MainCamera");
    lens = mainCamera->AddComponent<Camera>();
    brain = mainCamera->AddComponent<CameraBrain>();
  }
  // The camera is switched on or off right away, before a step can run, so one made disabled does
  // not take part in the choice until the test enables it.
  VirtualCamera* Virtual(const char* name, Vector3 at, float yaw, float fov, bool enabled = true) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->transform().SetEulerAngles({0, yaw, 0});
    auto* v = go->AddComponent<VirtualCamera>();
    v->fieldOfView = fov;
    v->SetEnabled(enabled);
    return v;
  }
  Vector3 CameraPosition() const { return mainCamera->transform().Position(); }

  GameObject* mainCamera = nullptr;
  Camera* lens = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(CameraRig, BlendMovesTheRealCameraFromOneVirtualCameraToTheOtherOverTheBlendTime) {
  brain->defaultBlend = {CameraBlendStyle::EaseInOut, 2.0f};
  VirtualCamera* a = Virtual("A", {0, 2, 0}, 0, 40);
  VirtualCamera* b = Virtual("B", {10, 2, 0}, 90, 80, false);
  // The first camera to go live is taken over at once with no blend, so the values match exactly
  // after a single step.
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  EXPECT_EQ(CameraPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(lens->fieldOfView, 40.0f);

  b->SetEnabled(true);
  float lastX = 0;
  bool monotonic = true;
  // The two-second blend is 100 frames, so frame 50 is the middle: x is 5, field of view 60 and
  // yaw 45. The last frame must land on B, with the blend finished.
  for (int frame = 1; frame <= 100; ++frame) {
    Step();
    const float x = CameraPosition().x;
    monotonic &= x >= lastX && x <= 10.0f;
    lastX = x;
    if (frame == 50) {  // one second: halfway along the ease
      EXPECT_TRUE(brain->IsBlending());
      EXPECT_NEAR(x, 5.0f, 0.05f);
      EXPECT_NEAR(lens->fieldOfView, 60.0f, 0.5f);
      EXPECT_NEAR(mainCamera->transform().EulerAngles().y, 45.0f, 1.0f);
    }
    if (frame == 10) {
      // Frame 10 is a tenth of the blend, where even motion would have reached 1.0. The bound is
      // 0.4.
      EXPECT_LT(x, 10.0f * 0.2f * 0.2f) << "eases in";
    }
  }
  EXPECT_TRUE(monotonic);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-4f);
  EXPECT_NEAR(lens->fieldOfView, 80.0f, 1e-4f);
}

TEST_F(CameraRig, BlendRunsOnGameTime) {
  brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
  Virtual("A", {0, 0, 0}, 0, 60);
  Step();
  VirtualCamera* b = Virtual("B", {10, 0, 0}, 0, 60);
  Time::SetTimeScale(0.5f);
  // The tolerance of 0.25 is a little over two frames, as each frame adds 0.01 s of game time and
  // so 0.1 in x. The later 1.1 s adds 0.55 s, which passes the end of the blend.
  RunFor(1.0f);  // half a second of game time
  EXPECT_NEAR(CameraPosition().x, 5.0f, 0.25f);
  EXPECT_TRUE(brain->IsBlending());
  RunFor(1.1f);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  Time::SetTimeScale(1);
}

TEST_F(CameraRig, ShowsTheMostRecentlyActivatedOfTheLiveCamerasUnlessAPriorityIsHigher) {
  brain->defaultBlend = {CameraBlendStyle::Cut, 0};
  VirtualCamera* a = Virtual("A", {0, 0, 0}, 0, 60);
  VirtualCamera* b = Virtual("B", {5, 0, 0}, 0, 60);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  EXPECT_EQ(CameraPosition().x, 5.0f) << "a cut moves at once";
  // Turning the object off and on makes A the latest to be activated, so it takes over from B.
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  a->SetEnabled(false);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "falls back to the remaining live camera";
  // A is the latest again and would win on that alone; B stays only because of its raised
  // priority.
  a->SetEnabled(true);
  b->priority = 20;
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  b->SetEnabled(false);
  a->SetEnabled(false);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(CameraPosition().x, 5.0f) << "with nothing live the camera stays put";
}

TEST_F(CameraRig, SwitchingDuringABlendContinuesFromWhereItWas) {
  brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
  Virtual("A", {0, 0, 0}, 0, 60);
  Step();
  Virtual("B", {10, 0, 0}, 0, 60);
  RunFor(0.5f);
  const Vector3 before = CameraPosition();
  Virtual("C", {0, 0, 10}, 0, 60);
  Step();
  // The blend to C starts from the halfway pose at x = 5. One frame covers a fiftieth of the 11.2
  // units to C, about 0.22, while starting again from A or B would jump about 5.
  EXPECT_LT(Vector3::Distance(CameraPosition(), before), 0.5f);
  RunFor(1.1f);
  EXPECT_NEAR(Vector3::Distance(CameraPosition(), {0, 0, 10}), 0.0f, 1e-4f);
}

TEST_F(CameraRig, FollowKeepsTheTargetAtTheFramingDistanceAndLookAtTurnsToIt) {
  auto* target = GameObject::Create("Player");
  target->transform().SetPosition({3, 1, 5});
  VirtualCamera* v = Virtual("Follow", {0, 0, 0}, 0, 60);
  v->follow.Reset(&target->transform());
  v->cameraDistance = 10;
  v->followOffset = {0, 2, 0};
  Step();
  // The position is the target plus the offset, moved back by the distance along the view
  // direction: (3, 1 + 2, 5 - 10).
  EXPECT_EQ(CameraPosition(), Vector3(3, 3, -5));
  target->transform().SetPosition({4, 1, 5});
  Step();
  EXPECT_EQ(CameraPosition(), Vector3(4, 3, -5)) << "follows in the same frame";

  v->lookAt.Reset(&target->transform());
  // The raised offset makes the camera look down, so the check fails if lookAt does not turn it.
  v->followOffset = {0, 6, 0};
  Step();
  Vector3 toTarget = (target->transform().Position() - CameraPosition()).Normalized();
  EXPECT_GT(Vector3::Dot(mainCamera->transform().Forward(), toTarget), 0.9999f);

  v->lookAt.Reset();
  v->followOffset = {};
  // Looking at the target had tilted the camera. With the rotation cleared the distance lies along
  // z again, and the tween's end at 4 gives z = 5 - 4 = 1.
  v->transform().SetRotation(Quaternion::Identity());
  DoCameraDistance(*v, 4, 1.0f)->SetEase(Ease::Linear);
  RunFor(1.2f);
  EXPECT_EQ(v->cameraDistance, 4.0f);
  EXPECT_NEAR(CameraPosition().z, 1.0f, 1e-4f);
}

TEST_F(CameraRig, DampedFollowClosesTheGapOverItsDampingTime) {
  auto* target = GameObject::Create("Player");
  VirtualCamera* v = Virtual("Follow", {0, 0, 0}, 0, 60);
  v->follow.Reset(&target->transform());
  v->damping = 0.5f;
  Step();
  EXPECT_EQ(CameraPosition(), Vector3(0, 0, -10)) << "a camera snaps when it goes live";
  target->transform().SetPosition({10, 0, 0});
  Step();
  EXPECT_GT(CameraPosition().x, 0.0f);
  EXPECT_LT(CameraPosition().x, 2.0f);
  // After roughly the damping time about 95 percent of the ten units is closed, so damping is the
  // time to nearly arrive and not a fixed travel time.
  RunFor(0.5f);
  EXPECT_NEAR(CameraPosition().x, 9.5f, 0.2f);
}

TEST_F(CameraRig, ImpulsesShakeTheCameraAndDieAway) {
  mainCamera->AddComponent<CameraImpulseListener>();
  Virtual("A", {0, 5, 0}, 0, 60);
  Step();
  auto* source = GameObject::Create("Explosion")->AddComponent<CameraImpulseSource>();
  source->duration = 0.5f;
  source->frequency = 10;
  source->GenerateImpulse(Vector3{0, -1, 0});
  float early = 0, late = 0;
  // 25 frames are the full 0.5 s of the impulse. The peak offset is kept separately for the first
  // 12 frames and the rest, so the two halves can be compared.
  for (int frame = 0; frame < 25; ++frame) {
    Step();
    const float d = std::fabs(CameraPosition().y - 5.0f);
    float& peak = frame < 12 ? early : late;
    peak = std::fmax(peak, d);
    EXPECT_EQ(CameraPosition().x, 0.0f) << "along the impulse only";
  }
  EXPECT_GT(early, 0.3f);
  EXPECT_LT(late, early) << "the shake decays";
  Step(5);
  // Equality is exact because the shake is an offset on the virtual camera's pose; a listener that
  // added it to the last frame's position could drift.
  EXPECT_EQ(CameraPosition().y, 5.0f) << "over after its duration";

  // Felt less with distance when it dissipates; not at all past the distance.
  source->dissipationDistance = 3;
  // The source is 100 units from the camera with a dissipation distance of 3, so even an impulse
  // of force 2 must leave the position exactly unchanged.
  source->transform().SetPosition({0, 5, 100});
  source->GenerateImpulseWithForce(2);
  for (int frame = 0; frame < 25; ++frame) {
    Step();
    EXPECT_EQ(CameraPosition().y, 5.0f);
  }
}

TEST_F(CameraRig, RigReadsFromContent) {
  GameObject* rig = Spawn(R"({"objects": [
    {"name": "Player", "position": [0, 0, 20]},
    {"name": "Rig", "components": [{"type": "CameraBrain", "defaultBlend": {"style": "Linear", "time": 0.5}},
                                   {"type": "CameraImpulseListener", "gain": 0.5}]},
    {"name": "Close", "components": [{"type": "VirtualCamera", "follow": "Player", "cameraDistance": 4,
                                      "priority": 5, "fieldOfView": 35}]}
  ]})");
  ASSERT_NE(rig, nullptr);
  // Only loaded fields are read and no frame is stepped, so this second brain does not have to
  // work beside the fixture's own.
  auto* b = Find("Rig")->GetComponent<CameraBrain>();
  EXPECT_EQ(b->defaultBlend.style, CameraBlendStyle::Linear);
  EXPECT_EQ(b->defaultBlend.time, 0.5f);
  auto* v = Find("Close")->GetComponent<VirtualCamera>();
  // The "follow" field holds an object name in the JSON and is resolved to that object's
  // transform.
  EXPECT_EQ(v->follow.Get(), &Find("Player")->transform());
  EXPECT_EQ(v->priority, 5);
}

}  // namespace
