// The shake zone pushes uncaptured objects inside it on every n-th physics step.
#include "game/capture/capture_object_shake_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/capture_object_base.h"
#include "game/capture/capture_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/scene_test_context.h"

namespace game::capture {
namespace {

// Records the body's upward speed at every physics step.
class StepRecorder : public platform::Component {
 public:
  std::vector<float> vy;
  // Without gravity the body keeps its speed between pushes, so a rise from one sample to the next
  // means that a push took place.
  void FixedUpdate() override { vy.push_back(GetComponent<platform::Rigidbody>()->Velocity().y); }
};

// A zone with one floating crate (no gravity) per name; each push adds 5 x 0.02 = 0.1 m/s upwards.
std::string Scene(int frequency, const std::vector<std::string>& crates) {
  std::string s = R"({"objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 4, 8]},
       {"type": "CaptureObjectShakeZone", "forceMode": "VelocityChange", "shakingForce": 5,
        "shakeFrequency": )" +
                  std::to_string(frequency) + "}]}";
  // Crates start at -2.25 and stand 1.5 apart, so four of them end at 2.25, inside the zone's half
  // width of 4. Being 0.5 wide, they leave a gap of 1 and do not touch.
  float x = -2.25f;
  for (const std::string& name : crates) {
    s += R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
        {"type": "CaptureObjectBase", "pushableRigidbody": ")" +
         name + R"("}]})";
    x += 1.5f;
  }
  return s + "]}";
}

// How many of `steps` recorded steps after `from` carried a push, and whether two came in a row.
struct Pushes {
  int count = 0;
  bool consecutive = false;
};
// Compares each sample with the one before it, so from must be at least 1. The limit of 0.05 is
// half of one push, which keeps rounding from counting as a push or hiding one. If the recording
// ends early, the count covers just the samples there are.
Pushes Count(const std::vector<float>& vy, size_t from, size_t steps) {
  Pushes p;
  bool last = false;
  for (size_t i = from; i < from + steps && i < vy.size(); ++i) {
    const bool pushed = vy[i] - vy[i - 1] > 0.05f;
    if (pushed) ++p.count;
    if (pushed && last) p.consecutive = true;
    last = pushed;
  }
  return p;
}

// The expected count is 12 divided by the effective frequency: 12 / 2 = 6. Zero and negative
// frequencies act as 1 and push on all 12 steps.
struct ShakeCase {
  int frequency;
  int pushesIn12Steps;
};

class ShakeFrequencyTest : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(ShakeFrequencyTest, PushesOnEveryNthPhysicsStep) {
  const ShakeCase c = GetParam();
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  ASSERT_TRUE(ctx.LoadScene(Scene(c.frequency, {"Crate"})));
  auto* recorder = ctx.Find("Crate")->AddComponent<StepRecorder>();
  auto* zone = ctx.Find("Zone")->GetComponent<CaptureObjectShakeZone>();
  // Gives the physics time to report the overlap and gives the recorder earlier samples, which
  // Count() needs for its first comparison.
  ctx.Step(3);
  ASSERT_EQ(zone->captureObjectsInShakeZone.size(), 1u);
  const size_t from = recorder->vy.size();
  // More steps than the 12 counted, so the window is full even if the recorder lags behind.
  ctx.Step(16);
  ASSERT_GE(recorder->vy.size(), from + 12);
  const Pushes p = Count(recorder->vy, from, 12);
  EXPECT_EQ(p.count, c.pushesIn12Steps);
  // Six pushes in 12 steps could also come in a burst; having no two in a row proves that they
  // alternate.
  if (c.frequency == 2) {
    EXPECT_FALSE(p.consecutive);
  }
  // The counter has to wrap within the effective frequency and not the raw field, which may be 0
  // or negative.
  EXPECT_GE(zone->physicsStepCounter, 0);
  EXPECT_LT(zone->physicsStepCounter, zone->EffectiveFrequency());
}

// 0 cannot be a modulus: it reads as 1.
INSTANTIATE_TEST_SUITE_P(Frequencies, ShakeFrequencyTest,
                         ::testing::Values(ShakeCase{2, 6}, ShakeCase{1, 12}, ShakeCase{0, 12},
                                           ShakeCase{-3, 12}));

// Captured objects stay listed but are not pushed, whereas destroyed and deactivated ones leave
// the list. The survivors keep their order of entry.
TEST(CaptureObjectShakeZone, LeavesCapturedObjectsAloneAndForgetsDestroyedAndSwitchedOffOnes) {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  ASSERT_TRUE(ctx.LoadScene(Scene(1, {"Held", "Free", "Gone", "Off"})));
  auto* zone = ctx.Find("Zone")->GetComponent<CaptureObjectShakeZone>();
  auto* held = ctx.Find("Held")->AddComponent<StepRecorder>();
  auto* free = ctx.Find("Free")->AddComponent<StepRecorder>();
  ctx.Step(3);
  ASSERT_EQ(zone->captureObjectsInShakeZone.size(), 4u);
  ctx.Find("Held")->GetComponent<CaptureObjectBase>()->Capture();
  platform::Destroy(ctx.Find("Gone"));
  ctx.Find("Off")->SetActive(false);  // its overlap ends without an exit call
  // Sizes are taken after the changes, and the counts below start one sample later, since the
  // first new sample may still show a push given before Capture().
  const size_t heldFrom = held->vy.size(), freeFrom = free->vy.size();
  ctx.Step(6);
  EXPECT_EQ(Count(held->vy, heldFrom + 1, 4).count, 0);
  EXPECT_EQ(Count(free->vy, freeFrom + 1, 4).count, 4);
  ASSERT_EQ(zone->captureObjectsInShakeZone.size(), 2u);
  EXPECT_EQ(zone->captureObjectsInShakeZone[0]->gameObject().Name(), "Held");
  EXPECT_EQ(zone->captureObjectsInShakeZone[1]->gameObject().Name(), "Free");
}

TEST(CaptureObjectShakeZone, AnObjectLeavingTheZoneIsNoLongerPushed) {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  ASSERT_TRUE(ctx.LoadScene(Scene(1, {"Crate"})));
  auto* zone = ctx.Find("Zone")->GetComponent<CaptureObjectShakeZone>();
  ctx.Step(3);
  ASSERT_EQ(zone->captureObjectsInShakeZone.size(), 1u);
  // Far beyond the zone's half width of 4, so the next physics steps end the overlap while the
  // object itself stays alive and active.
  ctx.Find("Crate")->transform().SetPosition({20, 0, 0});
  ctx.Step(3);
  EXPECT_TRUE(zone->captureObjectsInShakeZone.empty());
}

}  // namespace
}  // namespace game::capture
