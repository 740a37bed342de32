// The two animation helpers: clip events relayed to code, and a simple clip played on request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/player/animation_component_handler.h"
#include "game/player/animator_event_listener.h"
#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/type_registry.h"
#include "tests/game/player/player_test_support.h"
#include "tests/support/engine_fixture.h"

namespace game::player {
namespace {

struct AnimationHelpersTest : ::testing::Test {
  // The body runs after the members are built, so the types are registered with the engine fixture
  // already in place.
  AnimationHelpersTest() { testing::RegisterTestTypes(); }
  tether::testing::EngineFixture fx;

  // A half-second looping clip with a "Shoot" event at 0.25 s.
  static std::unique_ptr<platform::AnimationClip> ShootClip() {
    // The caller owns the clip, while states and components receive only a raw pointer to it. It
    // must therefore stay alive for as long as they play it.
    auto clip = std::make_unique<platform::AnimationClip>();
    clip->length = 0.5f;
    clip->loop = true;
    platform::ClipEvent e;
    e.time = 0.25f;
    e.function = "AnimationEvent";
    e.stringParameter = "Shoot";
    clip->events.push_back(e);
    // Comes last, once the length and the event list are filled in.
    clip->Prepare();
    return clip;
  }
};

TEST_F(AnimationHelpersTest, ClipEventsReachTheListenerWithTheirKey) {
  auto clip = ShootClip();
  platform::AnimatorController controller;
  platform::AnimatorLayer layer;
  platform::AnimatorState state;
  state.name = "Fire";
  state.clip = clip.get();
  state.loop = true;
  // push_back copies, so the state must be complete before it goes into the layer, and the layer
  // before it goes into the controller. Later changes to the locals would not reach the
  // controller.
  layer.states.push_back(state);
  controller.layers.push_back(layer);
  controller.Prepare();

  platform::GameObject* go = platform::GameObject::Create("Turret");
  auto* listener = go->AddComponent<AnimatorEventListener>();
  auto* animator = go->AddComponent<platform::Animator>();
  animator->controller = &controller;
  // Follows the controller assignment, so that the animator binds to the controller it is about to
  // play.
  animator->Rebind();
  std::vector<std::string> keys;
  listener->OnAnimationEvent.Add([&](const std::string& key) { keys.push_back(key); });
  // With a 0.5 s loop the event at 0.25 s falls at 0.25 and 0.75, hence two keys. The end of the
  // run is well clear of both, so frame rounding cannot change the count.
  fx.RunFor(1.0f);  // two loops
  EXPECT_EQ(keys, (std::vector<std::string>{"Shoot", "Shoot"}));
}

TEST_F(AnimationHelpersTest, HandlerPlaysTheDefaultClipWhenCalledByName) {
  auto clip = ShootClip();
  clip->loop = false;
  platform::GameObject* go = platform::GameObject::Create("Door");
  auto* animation = go->AddComponent<platform::Animation>();
  // Switched off before the first frame, so that the clip can only be started by the handler and
  // the check after the step means something.
  animation->playAutomatically = false;
  animation->clip = clip.get();
  auto* handler = go->AddComponent<AnimationComponentHandler>();
  handler->animationComponent.Reset(animation);
  fx.Step();
  EXPECT_FALSE(animation->IsPlaying());

  // Designer-wired lists call it through its registered operation.
  const platform::OperationInfo* play = platform::TypeRegistry::Global().Of(*handler)->FindOperation("Play");
  ASSERT_NE(play, nullptr);
  // The empty braces are the argument list: Play takes none.
  play->call(*handler, {});
  EXPECT_TRUE(animation->IsPlaying());

  // Without an animation component it does nothing.
  handler->animationComponent.Reset();
  // There is nothing to check afterwards; the test passes if the call returns normally.
  handler->Play();
}

}  // namespace
}  // namespace game::player
