// The spawner from its shipped template, keeping one enemy alive on its pad.
#include "game/enemies/spawner.h"

#include <gtest/gtest.h>

#include <string>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::EnemyController;
using game::enemies::Spawner;
using namespace tether::testing::enemies;

// std::to_string writes the delay as plain digits, so 1 goes into the JSON as 1.000000. The pad
// stands at x = 2, which is how the first test tells that an enemy appeared on it and not at the
// origin.
std::string SpawnerScene(float delay) {
  return std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson +
         R"(, {"template": "Enemies/Spawner", "name": "Pad", "position": [2, 0, 0],
              "overrides": [{"type": "Spawner", "spawnDelay": )" +
         std::to_string(delay) + "}]}";
}

struct SpawnerFixture {
  explicit SpawnerFixture(float delay) : scene(SpawnerScene(delay)) {
    spawner = scene.ctx.Find("Pad")->GetComponent<Spawner>();
    animator = spawner->spawnerAnimator.Get();
  }
  // Reads spawnedObject afresh on each call, so it gives null before the first spawn and the
  // replacement once a new enemy has taken over. Keep a Ref to follow one particular enemy.
  EnemyController* Current() const {
    platform::GameObject* go = spawner->spawnedObject.Get();
    return go ? go->GetComponent<EnemyController>() : nullptr;
  }
  // Declared before the scene, so it is constructed first and is already recording while the scene
  // loads.
  TraceRecorder trace;
  EnemyScene scene;
  Spawner* spawner = nullptr;
  platform::Animator* animator = nullptr;
};

TEST(Spawner, ShowsThePreviewUntilTheFirstSpawnThenMakesAStandingEnemyThatIsCounted) {
  SpawnerFixture f(0);
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step();
  ASSERT_NE(f.spawner->PreviewInstance(), nullptr);
  EXPECT_EQ(f.spawner->PreviewInstance()->transform().Parent(), &f.spawner->transform());
  EXPECT_EQ(f.Current(), nullptr);
  f.scene.ctx.RunFor(1);
  EnemyController* enemy = f.Current();
  ASSERT_NE(enemy, nullptr);
  // The preview is hidden, not destroyed: PreviewInstance still returns it after the spawn.
  EXPECT_FALSE(f.spawner->PreviewInstance()->ActiveSelf());
  EXPECT_FALSE(enemy->isActive) << "spawned enemies stand still";
  EXPECT_NEAR(enemy->transform().Position().x, 2, 1e-4f);
  EXPECT_EQ(f.trace.Lines("Spawned"), std::vector<std::string>{"Spawned spawner=Pad template=Enemies/Enemy"});

  auto* manager = f.scene.Manager();
  const int before = manager->TotalNumberOfEnemies();
  EXPECT_EQ(before, 1) << "the spawned enemy joined the registry after its first frame";
  enemy->KillEnemy();
  EXPECT_EQ(manager->DeadEnemiesCount(), 1);
}

TEST(Spawner, DelayZeroStartsTheNextSpawnInTheSameCallAndTheBodyStaysUntilTheSpawnEvent) {
  SpawnerFixture f(0);
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1.5f);
  // A Ref reads as none once its object is destroyed, so it can show when the body goes; a raw
  // pointer would dangle.
  platform::Ref<EnemyController> first(f.Current());
  ASSERT_TRUE(first.Get());
  // The first spawn must have used up the trigger, or the check after the kill would pass on a
  // leftover value.
  ASSERT_FALSE(f.animator->GetBool(Spawner::kSpawnTrigger));
  first->KillEnemy();
  EXPECT_TRUE(f.animator->GetBool(Spawner::kSpawnTrigger)) << "set inside the death itself";
  f.scene.ctx.RunFor(0.25f);  // the clip's event comes 0.4 s in
  EXPECT_TRUE(first.Get()) << "the body stays until the spawn event";
  EXPECT_EQ(f.Current(), first.Get());
  // 0.25 + 0.4 = 0.65 s after the death, past the event at 0.4 s.
  f.scene.ctx.RunFor(0.4f);
  EXPECT_FALSE(first.Get()) << "and goes as the next one appears";
  ASSERT_NE(f.Current(), nullptr);
  EXPECT_FALSE(f.Current()->IsDead());
  EXPECT_EQ(f.trace.Lines("Spawned").size(), 2u);
}

TEST(Spawner, ADelayWaitsOnGameTime) {
  SpawnerFixture f(1);
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1);
  f.Current()->KillEnemy();
  // The replacement is due after the 1 s delay plus 0.4 s of clip, 1.4 s in all. The checks
  // bracket that moment at 0.9 s and 1.6 s.
  f.scene.ctx.RunFor(0.9f);
  EXPECT_EQ(f.trace.Lines("Spawned").size(), 1u);
  f.scene.ctx.RunFor(0.7f);
  EXPECT_EQ(f.trace.Lines("Spawned").size(), 2u);
}

TEST(Spawner, ADisabledSpawnerReplacesNothing) {
  SpawnerFixture f(0);
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1);
  platform::Ref<EnemyController> enemy(f.Current());
  // Disabled before the kill, so the death itself must leave the trigger unset.
  f.spawner->Disable();
  enemy->KillEnemy();
  EXPECT_FALSE(f.animator->GetBool(Spawner::kSpawnTrigger));
  f.scene.ctx.RunFor(3);
  EXPECT_EQ(f.trace.Lines("Spawned").size(), 1u);
  EXPECT_TRUE(enemy.Get()) << "the body stays";
  f.spawner->Enable();
  f.scene.ctx.RunFor(2);
  EXPECT_EQ(f.trace.Lines("Spawned").size(), 1u) << "enabling does not restart the cycle by itself";
}

TEST(Spawner, ADelayedSpawnFromBeforeASceneReloadNeverRuns) {
  SpawnerFixture f(1);
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1);
  f.Current()->KillEnemy();
  // Loaded while the old pad's 1 s delay is still pending. The fixture's spawner and animator
  // pointers belong to the first scene, so from here the test reads the trace alone.
  ASSERT_TRUE(f.scene.ctx.LoadScene(Scene(SpawnerScene(1))));
  f.trace.Clear();
  // The new pad spawns once on its own; the old delayed start (due 1 s after the death) does nothing.
  f.scene.ctx.RunFor(3);
  EXPECT_EQ(f.trace.Lines("Spawned").size(), 1u);
}

TEST(Spawner, WithoutATemplateItNeverSpawns) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson +
                   R"(, {"template": "Enemies/Spawner", "name": "Pad",
                         "overrides": [{"type": "Spawner", "spawnPrefab": ""}]})");
  ASSERT_TRUE(scene.loaded);
  TraceRecorder trace;
  // Twice the 1 s in which the other tests get their first spawn.
  scene.ctx.RunFor(2);
  EXPECT_TRUE(trace.Lines("Spawned").empty());
  EXPECT_EQ(scene.ctx.Find("Pad")->GetComponent<Spawner>()->PreviewInstance(), nullptr);
}

}  // namespace
