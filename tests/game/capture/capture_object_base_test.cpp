/*
 * Checks a single capture object without a manager: how TryCapture() fills its progress, and how
 * Capture(), Push() and ResetCaptureProgress() change its flags and raise its callbacks. Filling
 * and capturing are separate steps, since full progress leaves the object uncaptured until someone
 * calls Capture(). Each state change has a designer listener or an event, or both, and the tests
 * fix their order relative to the flags, because handlers read those flags.
 */
#include "game/capture/capture_object_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/capture/static_object_base.h"
#include "platform/core/log.h"
#include "platform/physics/collision.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/engine_fixture.h"

namespace game::capture {
namespace {

using platform::GameObject;
using testing::FrameDriver;

// 1/64 s frames keep every progress step an exact binary fraction.
constexpr float kFrame = 1.0f / 64.0f;

// framesToCapture is resistance / speed * 64, with a minimum of one frame. For speed 0.5 and
// resistance 0.25 that is 0.5 seconds, or 32 frames.
struct ProgressCase {
  float speed;
  float resistance;
  int framesToCapture;
};

class CaptureProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(CaptureProgressTest, FillsAtSpeedOverResistanceAndReachesOneOnTheLastFrame) {
  const ProgressCase c = GetParam();
  tether::testing::EngineFixture fx(kFrame);
  GameObject* go = GameObject::Create("Crate");
  auto* object = go->AddComponent<CaptureObjectBase>();
  object->captureResistance = c.resistance;
  auto* driver = go->AddComponent<FrameDriver>();
  // Calls TryCapture() once per frame from inside the update, the way a per-frame caller would, so
  // each call adds one frame's worth of progress.
  driver->onUpdate = [&] { object->TryCapture(c.speed); };

  fx.Step(c.framesToCapture - 1);
  // Skipped for one-frame cases: no step has run yet, and with resistance 0 the expected value
  // itself would be 0 / 0, which is NaN.
  if (c.framesToCapture > 1) {
    EXPECT_FLOAT_EQ(object->CaptureProgress(), (c.framesToCapture - 1) * kFrame * c.speed / c.resistance);
  }
  EXPECT_LT(object->CaptureProgress(), 1.0f);
  fx.Step();
  EXPECT_EQ(object->CaptureProgress(), 1.0f);
  // One more attempt on a full object must neither push the progress past 1 nor capture it.
  fx.Step();
  EXPECT_EQ(object->CaptureProgress(), 1.0f) << "clamped";
  EXPECT_TRUE(object->IsCaptureStarted());
  EXPECT_FALSE(object->IsCaptured()) << "filling the progress does not capture";
}

INSTANTIATE_TEST_SUITE_P(SpeedAndResistance, CaptureProgressTest,
                         ::testing::Values(ProgressCase{1, 2, 128},    // 2 seconds
                                           ProgressCase{1, 0.5f, 32},  // 0.5 seconds
                                           ProgressCase{2, 1, 32},     // faster capture speed
                                           ProgressCase{0.5f, 0.25f, 32},
                                           ProgressCase{1, 0, 1},  // resistance 0: at once
                                           ProgressCase{0.001f, 0, 1}));

TEST(CaptureObjectBase, InstantCaptureCompletesTheFirstStepWhateverTheResistance) {
  tether::testing::EngineFixture fx(kFrame);
  auto* object = GameObject::Create("Crate")->AddComponent<CaptureObjectBase>();
  object->captureResistance = 1000;
  object->instantCapture = true;
  int started = 0;
  object->OnCaptureStarted().Add([&] { ++started; });
  fx.Step();
  // Speed 0 would add nothing in a gradual capture, so the full progress comes from the instant
  // flag alone.
  object->TryCapture(0);
  EXPECT_EQ(object->CaptureProgress(), 1.0f);
  object->TryCapture(1);
  EXPECT_EQ(started, 1) << "an attempt starts once";
}

// In floating point 0 / 0 is NaN, and a NaN added to the progress would stay there and make every
// later comparison with 1 false. The attempt counts as started but gains nothing.
TEST(CaptureObjectBase, ZeroOverZeroGainsNothingInsteadOfPoisoningTheProgress) {
  tether::testing::EngineFixture fx(kFrame);
  auto* object = GameObject::Create("Crate")->AddComponent<CaptureObjectBase>();
  object->captureResistance = 0;
  fx.Step();
  object->TryCapture(0);  // speed 0 over resistance 0
  EXPECT_FALSE(std::isnan(object->CaptureProgress()));
  EXPECT_EQ(object->CaptureProgress(), 0.0f);
  EXPECT_TRUE(object->IsCaptureStarted());
}

TEST(CaptureObjectBase, NegativeResistanceIsReportedAndTreatedAsZero) {
  testing::QuietLog quiet;
  tether::testing::EngineFixture fx(kFrame);
  GameObject* go = GameObject::Create("Odd crate");
  // The field has to be set while the object is inactive, because the value is checked when the
  // object becomes active.
  go->SetActive(false);
  auto* object = go->AddComponent<CaptureObjectBase>();
  object->captureResistance = -2;
  go->SetActive(true);
  // The message must name both the object and the field, so that someone editing a level can find
  // the bad value.
  EXPECT_TRUE(platform::Log::Contains("Odd crate", platform::LogLevel::Error));
  EXPECT_TRUE(platform::Log::Contains("captureResistance", platform::LogLevel::Error));
  EXPECT_EQ(object->CaptureResistance(), 0.0f);
}

// The flag is already set when the designer listener runs, and the listener comes before the code
// event. A second Capture() on a captured object raises neither.
TEST(CaptureObjectBase, CaptureRaisesDesignerListenersThenTheEventOnce) {
  tether::testing::EngineFixture fx;
  auto* object = GameObject::Create("Crate")->AddComponent<CaptureObjectBase>();
  std::vector<std::string> calls;
  object->onCaptured.AddListener(
      [&] { calls.push_back(std::string("onCaptured:") + (object->IsCaptured() ? "1" : "0")); });
  object->OnCaptured().Add([&] { calls.push_back("OnCaptured"); });
  object->Capture();
  object->Capture();
  EXPECT_EQ(calls, (std::vector<std::string>{"onCaptured:1", "OnCaptured"}));
}

// The two callbacks see different states. onPush runs while the object still counts as captured
// and not yet pushed; OnPush runs after both flags have flipped. Moving the flag changes would
// alter what the listeners read.
TEST(CaptureObjectBase, PushRaisesListenersBeforeTheFlagsAndTheEventAfter) {
  tether::testing::EngineFixture fx;
  auto* object = GameObject::Create("Crate")->AddComponent<CaptureObjectBase>();
  object->Capture();
  std::vector<std::string> calls;
  // Reads the flags at the moment of the call, so each entry records the state its callback saw.
  auto flags = [&] {
    return std::string(object->IsPushed() ? "P" : "-") + (object->IsCaptured() ? "C" : "-");
  };
  object->onPush.AddListener([&] { calls.push_back("onPush " + flags()); });
  object->OnPush().Add([&] { calls.push_back("OnPush " + flags()); });
  object->Push();
  EXPECT_EQ(calls, (std::vector<std::string>{"onPush -C", "OnPush P-"}));
}

TEST(CaptureObjectBase, ResetAfterCaptureReturnsToFreshButKeepsPushed) {
  tether::testing::EngineFixture fx(kFrame);
  auto* object = GameObject::Create("Crate")->AddComponent<CaptureObjectBase>();
  object->captureResistance = 1;
  fx.Step();
  object->TryCapture(10);
  object->Capture();
  object->Push();
  // Push() cleared the captured flag, so a second capture is needed to have both flags set. The
  // reset then has to clear one and leave the other.
  object->Capture();
  int resets = 0;
  object->OnCaptureReset().Add([&] { ++resets; });
  object->ResetCaptureProgress();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(object->IsCaptured());
  EXPECT_FALSE(object->IsCaptureStarted());
  EXPECT_EQ(object->CaptureProgress(), 0.0f);
  EXPECT_TRUE(object->IsPushed());
}

TEST(CaptureObjectBase, OnHitFiresOnlyAboveTheHitImpulse) {
  tether::testing::EngineFixture fx;
  auto* object = GameObject::Create("Crate")->AddComponent<CaptureObjectBase>();
  int hits = 0;
  object->OnHit.AddListener([&] { ++hits; });
  platform::Collision collision;
  // The root of 60² + 80² is exactly 100, which tests the boundary itself. Raising z to 80.01
  // gives about 100.008, just enough to count.
  collision.impulse = platform::Vector3(0, 60, 80);  // magnitude 100, the default threshold
  object->OnCollisionEnter(collision);
  EXPECT_EQ(hits, 0) << "an impulse equal to hitImpulse does not count";
  collision.impulse = platform::Vector3(0, 60, 80.01f);
  object->OnCollisionEnter(collision);
  EXPECT_EQ(hits, 1);
}

// For a static object Push() is a complete no-op: no listener, no event and no flag change, so it
// also stays captured, where an ordinary object would be released.
TEST(StaticObjectBase, PushChangesNothing) {
  tether::testing::EngineFixture fx;
  auto* object = GameObject::Create("Statue")->AddComponent<StaticObjectBase>();
  int calls = 0;
  object->onPush.AddListener([&] { ++calls; });
  object->OnPush().Add([&] { ++calls; });
  object->Capture();
  object->Push();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(object->IsPushed());
  EXPECT_TRUE(object->IsCaptured());
}

TEST(CaptureObjectBase, PropertiesReadTheFields) {
  tether::testing::EngineFixture fx;
  GameObject* go = GameObject::Create("Crate");
  auto* object = go->AddComponent<CaptureObjectBase>();
  EXPECT_EQ(object->Type(), CaptureObjectTypes::Useful);
  // With no pushable transform assigned, the object's own transform is used. The rigidbody has no
  // such fallback and stays null.
  EXPECT_EQ(object->PushableTransform(), &go->transform());
  EXPECT_EQ(object->PushableRigidbody(), nullptr);
  EXPECT_TRUE(object->IsCanCapture());
  EXPECT_FALSE(object->IsPushable());
  EXPECT_FALSE(object->IsSnatchAble());
  EXPECT_EQ(object->hitImpulse, 100.0f);
}

}  // namespace
}  // namespace game::capture
