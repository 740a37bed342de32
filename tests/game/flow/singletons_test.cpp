/*
 * Checks two ways of holding one shared instance: a component whose first copy survives scene
 * loads while later copies are removed with their objects, and a configuration object made on
 * first request. Small subclasses count how often the base classes call their hooks, and the
 * second one also chooses which object gets kept. The instances are static, so state can leak
 * between tests; the configuration test clears its slot at the start and at the end.
 */
#include <gtest/gtest.h>

#include "game/flow/config_singletone.h"
#include "game/flow/game_singleton.h"
#include "platform/core/engine.h"
#include "tests/support/scene_test_context.h"

namespace game::flow {
namespace {

using platform::GameObject;
using platform::Ref;

class RunService : public GameSingleton<RunService> {
 public:
  int awakeBodies = 0;
  // The base Awake runs first because it settles which copy is the instance. A duplicate still
  // gets this call, so setup of its own has to sit behind the IsDuplicate check.
  void Awake() override {
    GameSingleton<RunService>::Awake();
    if (!IsDuplicate()) ++awakeBodies;
  }
};

TEST(GameSingleton, TheFirstSurvivesSceneLoadsAndLaterOnesRemoveTheirWholeObject) {
  tether::testing::SceneTestContext ctx;
  GameObject* holder = GameObject::Create("Holder");
  auto* first = GameObject::Create("First", &holder->transform())->AddComponent<RunService>();
  EXPECT_EQ(RunService::Instance.Get(), first);
  EXPECT_TRUE(first->gameObject().IsPersistent());
  EXPECT_EQ(first->gameObject().transform().Parent(), nullptr);  // survivors live at the root
  EXPECT_EQ(first->awakeBodies, 1);

  GameObject* second = GameObject::Create("Second");
  second->AddComponent<RunService>();
  // The child makes the extra copy a small hierarchy. Its root must be gone after one step, not
  // just the component.
  GameObject::Create("SecondChild", &second->transform());
  Ref<GameObject> secondRef(second);
  EXPECT_EQ(RunService::Instance.Get(), first);
  ctx.Step();
  EXPECT_FALSE(secondRef);

  Ref<RunService> firstRef(first);
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Level"}]})"));
  EXPECT_TRUE(firstRef);
  EXPECT_EQ(RunService::Instance.Get(), first);

  // A destroyed instance counts as absent: the next one takes over.
  platform::DestroyImmediate(&first->gameObject());
  EXPECT_FALSE(RunService::Instance);
  auto* third = GameObject::Create("Third")->AddComponent<RunService>();
  EXPECT_EQ(RunService::Instance.Get(), third);
  EXPECT_EQ(third->awakeBodies, 1);
}

class Tuning : public ConfigSingletone<Tuning> {
 public:
  inline static Tuning* answer = nullptr;  // what StaticGet hands out; null: the fresh asset itself
  inline static int staticGets = 0;
  int value = 1;

 protected:
  // Runs when Instance() finds an empty slot; its return value is what gets cached, which need not
  // be this object.
  Tuning* StaticGet() override {
    ++staticGets;
    return answer ? answer : this;
  }
};

TEST(ConfigSingletone, IsMadeLazilyOnceAndCanBeReplaced) {
  Tuning::SetInstance(nullptr);
  Tuning::answer = nullptr;
  Tuning::staticGets = 0;
  Tuning* made = Tuning::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Tuning::Instance(), made);
  EXPECT_EQ(Tuning::staticGets, 1);

  // replacement and shared are locals, so the static slot must stop pointing at them before the
  // test returns. The resets at the end do that.
  Tuning replacement;
  replacement.value = 7;
  Tuning::SetInstance(&replacement);
  EXPECT_EQ(Tuning::Instance()->value, 7);

  // StaticGet may answer another asset: that one is kept.
  Tuning shared;
  shared.value = 3;
  Tuning::answer = &shared;
  Tuning::SetInstance(nullptr);
  EXPECT_EQ(Tuning::Instance(), &shared);
  // Two calls in all: one for the first lazy creation and one after the slot was cleared. Setting
  // a replacement directly adds none.
  EXPECT_EQ(Tuning::staticGets, 2);
  Tuning::SetInstance(nullptr);
  Tuning::answer = nullptr;
}

}  // namespace
}  // namespace game::flow
