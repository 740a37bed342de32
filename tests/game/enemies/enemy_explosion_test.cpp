// A barrel going off beside an enemy: the enemy dies, its root body stops, and its ragdoll flies away from
// the blast; a later blast still pushes the dead body.
#include "game/enemies/enemy_explosion_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/destructibles/barrels/barrel_controller.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::destructibles::BarrelController;
using platform::Vector3;
using namespace tether::testing::enemies;

TEST(EnemyExplosionTest, ABarrelBlastKillsTheEnemyAndThrowsItsRagdollAway) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson + "," +
                   EnemyJson("Grunt", {0, 0, 0}) +
                   R"(, {"template": "Destructibles/Barrel", "name": "Barrel", "position": [-1.5, 0.6, 0]},
                        {"template": "Destructibles/Barrel", "name": "Barrel 2", "position": [-1.5, 0.6, 6]})");
  ASSERT_TRUE(scene.loaded);
  scene.ctx.Step(2);
  auto* enemy = scene.Enemy("Grunt");
  auto* rig = enemy->GetRagdollController();
  const Vector3 hips = rig->HipsRb()->Position();
  int deaths = 0;
  scene.Manager()->OnSomeEnemyIsDead.Add([&] { ++deaths; });

  scene.ctx.Find("Barrel")->GetComponent<BarrelController>()->DestroyObject();
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_TRUE(enemy->ParentRb()->isKinematic);
  EXPECT_EQ(deaths, 1);
  scene.ctx.Step(6);
  EXPECT_GT(rig->HipsRb()->Position().x - hips.x, 0.05f);
  for (auto& part : rig->ragDollParts)
    EXPECT_GT(part.rigidbody->Velocity().x, 0.1f) << part.gameObject->Name();

  // A second blast that reaches the receiver still pushes the body, which has come to rest by then.
  scene.ctx.RunFor(3);
  ASSERT_LT(rig->HipsRb()->Velocity().Magnitude(), 0.05f);
  const Vector3 between = (enemy->transform().Position() + rig->HipsRb()->Position()) * 0.5f;
  scene.ctx.Find("Barrel 2")->transform().SetPosition({between.x, 0.6f, between.z + 0.4f});
  scene.ctx.Step();
  scene.ctx.Find("Barrel 2")->GetComponent<BarrelController>()->DestroyObject();
  scene.ctx.Step();
  float fastest = 0;
  for (auto& part : rig->ragDollParts) fastest = std::max(fastest, part.rigidbody->Velocity().Magnitude());
  EXPECT_GT(fastest, 0.3f);
  EXPECT_EQ(deaths, 1);
}

}  // namespace
