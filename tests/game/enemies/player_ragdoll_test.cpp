// The player's person rig as its ragdoll: limp at death, animated and collision-free again after revival.
#include <gtest/gtest.h>

#include <string>

#include "game/enemies/ragdoll_controller.h"
#include "game/player/player_controller.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::RagdollController;
using namespace tether::testing::enemies;

// The rig hangs below the player's model and takes over from the plain body meshes, which are
// switched off here. The state is checked straight after the kill and the revival, with no step
// between, so both must switch the ragdoll inside the call.
TEST(PlayerRagdollTest, DeathDropsThePlayerAsARagdollAndRevivalStandsItUp) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson + R"(,
      {"template": "Player", "name": "Player", "overrides": [
         {"type": "PlayerController", "ragDollController": "Player/Body/Model/Rig"},
         {"path": "Body/Model/Torso", "type": "MeshRenderer", "enabled": false},
         {"path": "Body/Model/Visor", "type": "MeshRenderer", "enabled": false}],
       "children": [{"under": "Body/Model", "template": "Characters/PlayerRig", "name": "Rig"}]})");
  ASSERT_TRUE(scene.loaded);
  scene.ctx.Step(5);
  auto* player = scene.ctx.Find("Player")->GetComponent<game::player::PlayerController>();
  auto* rig = scene.ctx.Find("Player/Body/Model/Rig")->GetComponent<RagdollController>();
  EXPECT_FALSE(scene.ctx.Find("Player/Body/Model/Torso")->GetComponent<platform::Renderer>()->Enabled());
  ASSERT_EQ(rig->ragDollParts.size(), 10u);
  // Alive: no rig collider is in the character's way.
  EXPECT_FALSE(rig->hipsCollider->Enabled());
  for (auto& part : rig->ragDollParts) EXPECT_FALSE(part.collider->Enabled());
  // Taken while the player stands; after the death the hips have to end at least 0.4 lower.
  const float standingHips = rig->HipsRb()->Position().y;

  player->KillPlayer(true);
  EXPECT_TRUE(rig->RagDollState());
  EXPECT_TRUE(rig->hipsCollider->Enabled());
  // Gives the body 2.5 seconds to fall before its height is compared.
  scene.ctx.RunFor(2.5f);
  EXPECT_LT(rig->HipsRb()->Position().y, standingHips - 0.4f);

  player->RevivePlayer();
  EXPECT_FALSE(rig->RagDollState());
  EXPECT_FALSE(rig->hipsCollider->Enabled());
  for (auto& part : rig->ragDollParts) {
    EXPECT_FALSE(part.collider->Enabled());
    // Kinematic again, so physics no longer moves the limbs and the animation can place them.
    EXPECT_TRUE(part.rigidbody->isKinematic);
  }
  // Without its character controller the revived player would have no collision body of its own,
  // as the rig's colliders are off again.
  EXPECT_TRUE(scene.ctx.Find("Player")->GetComponent<platform::CharacterController>()->Enabled());
}

}  // namespace
