/*
 * Runs a knock-back from the explosion to the player's final position in a small physics scene.
 * ExplosionDispatch finds the receiver on the player's child object, the receiver starts a bounce,
 * and the character controller moves until the bounce time is over. The player has to settle on
 * the floor first, because the travel is measured from where it stands just before the blast.
 */
#include "game/destructibles/player_explosion_receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "game/destructibles/destructibles_types.h"
#include "game/destructibles/explosion_dispatch.h"
#include "game/player/player_bounce_manager.h"
#include "tests/game/destructibles/destructibles_test_support.h"
#include "tests/support/scene_test_context.h"

namespace {

using game::destructibles::ExplosionData;
using game::destructibles::ExplosionDispatch;
using platform::Vector3;
using namespace tether::testing::destructibles;

// A player standing on a floor, with its explosion receiver on a child trigger at its feet.
std::string PlayerScene(float bounceDuration) {
  // The layer of 8 has to match kReceiverLayer, or the dispatch mask misses the receiver. The
  // floor's top is at y = 0.
  return R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "Player", "position": [0, 1.1, 0],
     "components": [
       {"type": "CharacterController", "radius": 0.4, "height": 2},
       {"type": "PlayerBounceManager", "characterController": "Player", "playerController": "Player",
        "bounceDuration": )" +
         std::to_string(bounceDuration) + R"(},
       {"type": "PlayerController", "characterController": "Player", "bounceManager": "Player"}],
     "children": [
       {"name": "ExplosionReceiver", "layer": 8,
        "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
                       {"type": "PlayerExplosionReceiver", "playerController": "Player"}]}]}
  ]})";
}

struct KnockBackCase {
  float distance;  // horizontal, from the explosion to the receiver
  float bounceDuration;
  // Distance times 3.75 times duration: 2 * 3.75 * 0.5 = 3.75, and half of that at distance 1.
  float expectedTravel;  // the force falls from 5 to 2.5: mean 3.75 per unit of distance per second
};

class PlayerKnockBackTest : public ::testing::TestWithParam<KnockBackCase> {};

TEST_P(PlayerKnockBackTest, PushesThePlayerAwayFartherTheFartherItStood) {
  const KnockBackCase& c = GetParam();
  tether::testing::SceneTestContext ctx{&game::destructibles::RegisterTypes};
  ASSERT_NE(ctx.Spawn(PlayerScene(c.bounceDuration)), nullptr);
  platform::GameObject* player = ctx.Find("Player");
  ASSERT_NE(player, nullptr);
  ctx.Step(10);  // settle on the floor
  const Vector3 start = player->transform().Position();
  auto* bounce = player->GetComponent<game::player::PlayerBounceManager>();
  ASSERT_NE(bounce, nullptr);

  // Below and behind the receiver: only the horizontal part pushes.
  const Vector3 receiverAt = ctx.Find("Player/ExplosionReceiver")->transform().Position();
  ExplosionData data;
  data.WorldExplosionPoint = receiverAt - Vector3(c.distance, 1, 0);
  // Leaves room for the vertical offset of 1: at distance 2 the receiver is about 2.24 away and
  // the radius is 4.
  data.ExplosionRadius = c.distance + 2;
  // Does not enter the expected travel, which depends on distance and duration alone.
  data.ExplosionForce = 100;
  EXPECT_EQ(ExplosionDispatch::Run(data, kReceiverMask, "Barrel"), 1);
  // Holds for a duration of zero as well: the bounce ends in a later step, not within the call.
  EXPECT_TRUE(bounce->IsBouncing());

  ctx.RunFor(c.bounceDuration + 0.2f);
  const Vector3 moved = player->transform().Position() - start;
  EXPECT_FALSE(bounce->IsBouncing());
  // The 6 percent absorbs the error of moving in discrete steps; the fixed 0.01 is all that is
  // left when the expected travel is zero.
  EXPECT_NEAR(moved.x, c.expectedTravel, c.expectedTravel * 0.06f + 0.01f);
  EXPECT_NEAR(moved.z, 0, 1e-3f);
  // The receiver keeps listening: it is not switched off by default.
  EXPECT_TRUE(ctx.Find("Player/ExplosionReceiver") != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Distances, PlayerKnockBackTest,
                         ::testing::Values(KnockBackCase{1, 0.5f, 1.875f}, KnockBackCase{2, 0.5f, 3.75f},
                                           KnockBackCase{2, 0, 0}),
                         [](const ::testing::TestParamInfo<KnockBackCase>& info) {
                           // Test names can't contain a decimal point, so the duration is written
                           // in tenths: 0.5 becomes "Duration5Tenths".
                           return "Distance" + std::to_string(static_cast<int>(info.param.distance)) +
                                  "Duration" +
                                  std::to_string(static_cast<int>(info.param.bounceDuration * 10)) + "Tenths";
                         });

}  // namespace
