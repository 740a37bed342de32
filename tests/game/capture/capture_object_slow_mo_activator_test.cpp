// A thrown object may ask for slow motion from its throw until the activator's countdown ends.
#include "game/capture/capture_object_slow_mo_activator.h"

#include <gtest/gtest.h>

#include "game/capture/capture_object_base.h"
#include "game/capture/capture_types.h"
#include "game/effects/effect_manager.h"
#include "game/flow/i_player_character.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"

namespace game::capture {
namespace {

// Gives the level a player component that satisfies the interface. Its revive event is there to be
// subscribed to; no test here raises it.
class FakePlayer : public platform::Component, public game::flow::IPlayerCharacter {
 public:
  platform::Event<> revived;
  platform::Event<>& OnPlayerRevivedEvent() override { return revived; }
};

// The scene text names FakePlayer as a component type, so it has to be registered beside the
// game's own types before a scene loads.
void RegisterTestTypes() {
  RegisterTypes();
  platform::TypeRegistry::Global().Add<FakePlayer>("FakePlayer");
}

std::string Scene(bool allowed) {
  return std::string(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "effectManager": "Effects"}]},
    {"name": "Player", "components": [{"type": "FakePlayer"}]},
    {"name": "Effects", "components": [{"type": "EffectManager", "slowMoValue": 0.25, "slowMoDuration": 0.2}]},
    {"name": "Crate", "position": [0, 0, 2], "components": [
      {"type": "CaptureObjectBase", "isPushable": true},
      {"type": "CaptureObjectSlowMoActivator", "slowMoDisableTimer": 3, "isCanActivateSlowMo": )") +
         (allowed ? "true" : "false") + "}]}]}";
}

TEST(CaptureObjectSlowMoActivator, SlowMotionOnlyFromTheThrowUntilTheCountdownEnds) {
  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  struct Case {
    bool allowed;
    bool slowsAfterThrow;
  };
  // Each case loads the scene afresh, so the pointers below have to be looked up again inside the
  // loop.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.allowed ? "allowed" : "switched off in the level data");
    ASSERT_TRUE(ctx.LoadScene(Scene(c.allowed)));
    ctx.Step();
    auto* effects = game::effects::EffectManager::OfLevel();
    ASSERT_NE(effects, nullptr);
    auto* object = ctx.Find("Crate")->GetComponent<CaptureObjectBase>();
    auto* activator = ctx.Find("Crate")->GetComponent<CaptureObjectSlowMoActivator>();

    // No countdown is running before the throw, so the request is ignored even when slow motion is
    // allowed.
    activator->ActivateSlowMo();  // a bump before the throw
    ctx.Step(2);
    EXPECT_FALSE(effects->IsSlowMoActivated());

    object->Push();
    // Push() starts the countdown in both cases. The level switch blocks the effect, not the
    // timer.
    EXPECT_TRUE(activator->IsTimerRunning());
    activator->ActivateSlowMo();  // the thrown object strikes
    ctx.Step(2);
    EXPECT_EQ(effects->IsSlowMoActivated(), c.slowsAfterThrow);
    // Longer than the countdown of 3 and the slow motion of 0.2, so both have ended when the last
    // request arrives and is refused.
    ctx.RunFor(4.0f);
    EXPECT_FALSE(effects->IsSlowMoActivated());
    EXPECT_FALSE(activator->IsTimerRunning());
    activator->ActivateSlowMo();  // long after the throw
    ctx.Step(2);
    EXPECT_FALSE(effects->IsSlowMoActivated());
  }
}

}  // namespace
}  // namespace game::capture
