// Slow motion and fades of the level's effect manager, on a headless engine at 60 frames a second.
#include "game/effects/effect_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/effects_types.h"
#include "game/effects/slow_mo_activator.h"
#include "game/flow/game_manager.h"
#include "game/flow/i_player_character.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/post_process_volume.h"
#include "platform/ui/canvas_group.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"
#include "toolkit/windows/windows_manager.h"

namespace game::effects {
namespace {

using platform::Time;
using platform::Vector3;

// Gives the scene's "Player" object the player interface with nothing behind it but the revive
// event.
class FakePlayer : public platform::Component, public game::flow::IPlayerCharacter {
 public:
  platform::Event<> revived;
  platform::Event<>& OnPlayerRevivedEvent() override { return revived; }
};

void RegisterTestTypes() {
  RegisterTypes();
  platform::TypeRegistry::Global().Add<FakePlayer>("FakePlayer");
}

// The ramps default to 0, so a test that doesn't ask for them goes straight from normal speed to
// the hold.
struct SlowMo {
  float value = 0.25f, hold = 0.5f, rampIn = 0, rampOut = 0;
};

// Leaving out the volume drops just the manager's reference to it. The PostProcessVolume component
// stays on the "Effects" object, so Weight() still finds one.
std::string Scene(const SlowMo& s, bool withVolume = true) {
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "effectManager": "Effects"}]},
    {"name": "Player", "components": [{"type": "FakePlayer"}]},
    {"name": "Effects", "components": [{"type": "EffectManager", )" +
         std::string(withVolume ? R"("volume": "Effects", )" : "") + R"("slowMoValue": )" +
         std::to_string(s.value) + R"(, "slowMoDuration": )" + std::to_string(s.hold) +
         R"(, "slowMoFadeInDuration": )" + std::to_string(s.rampIn) + R"(, "slowMoFadeOutDuration": )" +
         std::to_string(s.rampOut) +
         R"(, "chromaticMinMax": [0, 1]},
      {"type": "PostProcessVolume", "weight": 0}]}]})";
}

// Members are built in this order and destroyed in reverse, so the in-memory preferences are in
// place before the scene context exists and outlive it.
struct EffectManagerTest : ::testing::Test {
  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  tether::testing::TraceRecorder trace;

  // Steps one frame after loading so that the new objects have started before the manager is
  // looked up. A test may load again; it then takes the manager afresh, from the return value or
  // from OfLevel().
  EffectManager& Load(const SlowMo& s = {}, bool withVolume = true) {
    EXPECT_TRUE(ctx.LoadScene(Scene(s, withVolume)));
    ctx.Step();
    EffectManager* m = EffectManager::OfLevel();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  float Weight() { return ctx.Find("Effects")->GetComponent<platform::PostProcessVolume>()->weight; }
  void ExpectRestored() {
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), EffectManager::kDefaultFixedDeltaTime);
  }
};

// No object in the scene is given a position, so distances count from the origin and the limit is
// 5. The point (3, 0, 4) is exactly 5 away and starts, while 5.01 straight up does not, so height
// counts too.
TEST_F(EffectManagerTest, SlowMotionStartsOnlyWithinTheDistanceInclusive) {
  struct Case {
    Vector3 at;
    bool starts;
  };
  for (const Case& c : {Case{{0, 0, 5.0f}, true}, Case{{0, 0, 5.01f}, false}, Case{{3, 0, 4}, true},
                        Case{{0, 5.01f, 0}, false}, Case{{0, 0, 0}, true}}) {
    SCOPED_TRACE(std::to_string(c.at.y) + ", " + std::to_string(c.at.z));
    EffectManager& m = Load();
    m.ActivateSlowMo(c.at);
    // Two frames are needed because a time scale written in one frame takes effect in the next.
    ctx.Step(2);
    EXPECT_EQ(m.IsSlowMoActivated(), c.starts);
    EXPECT_FLOAT_EQ(Time::TimeScale(), c.starts ? 0.25f : 1.0f);
  }
}

TEST_F(EffectManagerTest, TheHoldSetsScaleWeightAndStepThenAllComeBack) {
  EffectManager& m = Load({.value = 0.25f, .hold = 0.5f});
  m.ActivateSlowMo({});
  ctx.Step(2);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
  EXPECT_FLOAT_EQ(Weight(), 1.0f);
  // The physics step shrinks with the time scale: 0.02 * 0.25 = 0.005.
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.005f);
  // 0.5 s of game time at a quarter speed is 2 s of real time.
  ctx.RunFor(2.2f);
  EXPECT_FALSE(m.IsSlowMoActivated());
  ExpectRestored();
  EXPECT_FLOAT_EQ(Weight(), 0.0f);
  // Both SlowMoStarted and SlowMoEnded fall under this name, so 2 means one start and one end.
  EXPECT_EQ(trace.Lines("SlowMo").size(), 2u);
  ASSERT_EQ(trace.Named("SlowMoStarted").size(), 1u);
  EXPECT_FLOAT_EQ(std::get<float>(trace.Named("SlowMoStarted")[0]->fields[0].second), 0.25f);
  EXPECT_FLOAT_EQ(std::get<float>(trace.Named("SlowMoEnded")[0]->fields[0].second), 1.0f);
}

TEST_F(EffectManagerTest, DuringTheRampsWeightAndStepFollowTheTimeScale) {
  EffectManager& m = Load({.value = 0.25f, .hold = 0.2f, .rampIn = 0.3f, .rampOut = 0.3f});
  m.ActivateSlowMo({});
  // Counts frames strictly between the held scale and normal speed, to prove that the checks in
  // the loop really saw the ramps and not just the hold.
  int rampFrames = 0;
  ctx.Step();
  float previous = Time::TimeScale();
  // The bound of 600 frames turns a slow motion that never ends into a failed expectation instead
  // of a hang.
  for (int i = 0; i < 600 && m.IsSlowMoActivated(); ++i) {
    ctx.Step();
    const float s = Time::TimeScale();
    if (s > 0.26f && s < 0.99f) ++rampFrames;
    // The weight is the share of the slowdown reached so far. With a target of 0.25 the full drop
    // is 0.75, so a scale of 0.625 gives 0.5 and a scale of 0.25 gives 1.
    EXPECT_NEAR(Weight(), (1 - s) / 0.75f, 1e-5f) << "scale " << s;
    // The step written with a scale applies from the next frame, as the scale itself does.
    EXPECT_NEAR(Time::FixedDeltaTime(), previous * 0.02f, 1e-6f) << "scale " << previous;
    previous = s;
  }
  EXPECT_GT(rampFrames, 10);
  EXPECT_FALSE(m.IsSlowMoActivated());
  ctx.Step();
  ExpectRestored();
}

// A hold of 0.5 s of game time at scale 0.2 takes 0.5 / 0.2 = 2.5 s of real time, about 150
// frames. The tolerance of 0.15 s allows 9 frames for the start and the end.
TEST_F(EffectManagerTest, TheHoldLastsItsDurationOverTheScaleInRealTime) {
  EffectManager& m = Load({.value = 0.2f, .hold = 0.5f});
  m.ActivateSlowMo({});
  ctx.Step();
  int heldFrames = 0;
  for (int i = 0; i < 600 && m.IsSlowMoActivated(); ++i) {
    ctx.Step();
    if (Time::TimeScale() < 0.21f) ++heldFrames;
  }
  // The first frame of the hold still runs at scale 1 (a new scale applies from the next frame).
  EXPECT_NEAR(heldFrames / 60.0f, 2.5f, 0.15f);
}

TEST_F(EffectManagerTest, ASecondRequestWhileOneRunsIsIgnored) {
  EffectManager& m = Load({.value = 0.25f, .hold = 0.5f});
  m.ActivateSlowMo({});
  // No frame has passed since the first call, so the request itself must already count as running;
  // waiting for the scale to change would let this one through.
  m.ActivateSlowMo({});  // the same frame
  ctx.Step(30);
  m.ActivateSlowMo({});  // during the hold
  ctx.RunFor(3.0f);
  EXPECT_EQ(trace.Lines("SlowMoStarted").size(), 1u);
  EXPECT_FALSE(m.IsSlowMoActivated());
  ExpectRestored();
  m.ActivateSlowMo({});  // once over, a new one may start
  ctx.Step(2);
  EXPECT_TRUE(m.IsSlowMoActivated());
}

// At a quarter speed the 5 s hold would take 20 s, so the reload lands well before its natural end
// and the restoring has to come from the old scene going away.
TEST_F(EffectManagerTest, ARestartDuringSlowMotionLeavesTimeScaleOne) {
  EffectManager& m = Load({.value = 0.25f, .hold = 5, .rampIn = 0.5f, .rampOut = 0.5f});
  m.ActivateSlowMo({});
  ctx.Step(40);
  ASSERT_LT(Time::TimeScale(), 0.9f);
  Load();  // the scene is loaded again
  ctx.Step(120);
  ExpectRestored();
  EXPECT_FALSE(EffectManager::OfLevel()->IsSlowMoActivated());
  // The interrupted slow motion still reports its end, and does so once.
  EXPECT_EQ(trace.Lines("SlowMoEnded"), std::vector<std::string>{"SlowMoEnded timeScale="});
}

// A hold lasts its duration over the scale, so at 0 it could never run out, and from 1 upwards
// nothing would be slowed. Such values are refused and reported.
TEST_F(EffectManagerTest, AScaleOfZeroOrOneTurnsSlowMotionOffInsteadOfFreezing) {
  for (float value : {0.0f, -0.5f, 1.0f, 1.5f}) {
    SCOPED_TRACE(value);
    // Clearing the log keeps the report for the previous value out of this round's count.
    platform::Log::Clear();
    EffectManager& m = Load({.value = value, .hold = 0.5f});
    m.ActivateSlowMo({});
    // The second request checks that the bad value is reported once per loaded manager, not once
    // per request.
    m.ActivateSlowMo({});
    ctx.Step(30);
    EXPECT_FALSE(m.IsSlowMoActivated());
    ExpectRestored();
    int reports = 0;
    for (const auto& line : platform::Log::Lines())
      reports += line.text.find("slowMoValue") != std::string::npos;
    EXPECT_EQ(reports, 1);
  }
}

TEST_F(EffectManagerTest, WithoutAVolumeSlowMotionStillRuns) {
  // The hold takes 0.1 / 0.5 = 0.2 s of real time, so the one second run below is ample for the
  // restore.
  EffectManager& m = Load({.value = 0.5f, .hold = 0.1f}, /*withVolume=*/false);
  m.ActivateSlowMo({});
  ctx.Step(2);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
  ctx.RunFor(1.0f);
  ExpectRestored();
}

TEST_F(EffectManagerTest, TheFadeCoversHoldsAndUncoversOnGameTime) {
  EffectManager& m = Load();
  // The overlay belongs to the windows manager and does not appear in the scene's JSON.
  platform::CanvasGroup* fade = toolkit::windows::WindowsManager::Instance()->fadeGroup.Get();
  ASSERT_NE(fade, nullptr);
  // The overlay is drawn beneath the windows, scaled up.
  EXPECT_EQ(fade->transform().GetSiblingIndex(), 0);
  EXPECT_FLOAT_EQ(fade->transform().LocalScale().x, 5.0f);
  m.PlayFadeEffect();
  ctx.RunFor(1.05f);
  EXPECT_NEAR(fade->alpha, 1.0f, 1e-4f);
  ctx.RunFor(1.0f);  // 2.05 s: uncovering has just begun
  EXPECT_GT(fade->alpha, 0.8f);
  EXPECT_LT(fade->alpha, 1.0f);
  ctx.RunFor(1.0f);
  EXPECT_NEAR(fade->alpha, 0.0f, 1e-4f);

  std::vector<std::string> calls;
  // Each callback records the alpha it sees, so the final comparison checks the order of the calls
  // and also that the overlay had reached its end value before the callback ran.
  m.PlayFadeInEffectWithCustomDuration(0.5f, [&] { calls.push_back("dark " + std::to_string(fade->alpha)); });
  EXPECT_TRUE(calls.empty());  // never inside the call
  ctx.RunFor(0.6f);
  m.PlayFadeOutEffectWitchCustomDuration(0.25f,
                                         [&] { calls.push_back("clear " + std::to_string(fade->alpha)); });
  ctx.RunFor(0.4f);
  EXPECT_EQ(calls, (std::vector<std::string>{"dark 1.000000", "clear 0.000000"}));
}

TEST_F(EffectManagerTest, ARestartDuringAFadeLeavesTheNextSceneUncovered) {
  // A stage change covers the screen and waits for its window before uncovering it.
  for (float at : {0.5f, 1.5f}) {  // while covering, and once dark
    SCOPED_TRACE(at);
    EffectManager& m = Load();
    platform::CanvasGroup* fade = toolkit::windows::WindowsManager::Instance()->fadeGroup.Get();
    // Nothing here asks for the uncovering, so the overlay would stay dark if the reload did not
    // clear it. The same pointer is read after the reload, which relies on the fade group
    // outliving the scene.
    m.PlayFadeInEffect({});
    ctx.RunFor(at);
    // Makes sure the overlay was visibly dark before the reload; otherwise the last check would
    // prove nothing.
    ASSERT_GT(fade->alpha, 0.3f);
    Load();
    ctx.RunFor(3.0f);
    EXPECT_FLOAT_EQ(fade->alpha, 0.0f);
  }
}

// The two activators are refused for different reasons: one stands 8 units out, past the limit of
// 5, while the other stands at the origin with its flag off. Setting that flag is the sole change
// before the request succeeds.
TEST_F(EffectManagerTest, TheActivatorAsksAtItsOwnPositionOnlyWhileAllowed) {
  EffectManager& m = Load({.value = 0.5f, .hold = 0.2f});
  platform::GameObject* far = platform::GameObject::Create("Far");
  far->transform().SetPosition({0, 0, 8});
  auto* farActivator = far->AddComponent<SlowMoActivator>();
  auto* nearActivator = platform::GameObject::Create("Near")->AddComponent<SlowMoActivator>();
  nearActivator->isCanActivateSlowMo = false;
  farActivator->ActivateSlowMo();
  nearActivator->ActivateSlowMo();
  ctx.Step(2);
  EXPECT_FALSE(m.IsSlowMoActivated());
  nearActivator->isCanActivateSlowMo = true;
  nearActivator->ActivateSlowMo();
  ctx.Step(2);
  EXPECT_TRUE(m.IsSlowMoActivated());
}

TEST_F(EffectManagerTest, TheActivatorCountdownEndsOnceOnGameTime) {
  Load();
  auto* activator = platform::GameObject::Create("Activator")->AddComponent<SlowMoActivator>();
  activator->slowMoDisableTimer = 0.5f;
  int ends = 0;
  activator->OnTimerEnd.Add([&] { ++ends; });
  activator->ActivateTimer();
  ctx.RunFor(0.45f);
  EXPECT_EQ(ends, 0);
  // The total is now 1.45 s, nearly three times the 0.5 s countdown, so a timer that repeated
  // would have been counted more than once.
  ctx.RunFor(1.0f);
  EXPECT_EQ(ends, 1);
  activator->ActivateTimer();
  // Destroying a running timer cancels it without raising the end event, so the count stays at 1.
  activator->DestroyTimer();
  ctx.RunFor(1.0f);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace game::effects
