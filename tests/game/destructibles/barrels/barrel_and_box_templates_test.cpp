// The shipped templates working together: a barrel's explosion breaks a box, and both sets of debris
// shrink away before the two objects remove themselves.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/destructibles/barrels/barrel_controller.h"
#include "game/destructibles/barrels/barrels_types.h"
#include "game/destructibles/box_controller.h"
#include "game/destructibles/material_scaler.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/destructibles/barrels/barrel_test_support.h"
#include "tests/game/destructibles/destructibles_test_support.h"

namespace {

using game::destructibles::BarrelController;
using game::destructibles::BoxController;
using platform::Vector3;
using namespace tether::testing::destructibles;

class DestructibleTemplatesTest : public ::testing::Test {
 protected:
  // GoogleTest constructs the fixture anew for each test, so the two tests below do not share a
  // context. The barrel registration is the one setup given here, and the Box template is spawned
  // under it as well.
  tether::testing::SceneTestContext ctx{&game::destructibles::RegisterBarrelTypes};
};

TEST_F(DestructibleTemplatesTest, ABarrelBlowsABoxApartAndBothClearAway) {
  SpawnFloor(ctx);
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {0, 0.6f, 0});
  platform::GameObject* boxObject =
      ctx.Spawn(R"({"objects": [{"template": "Destructibles/Box", "position": [2, 0.5, 0]}]})");
  ASSERT_TRUE(barrel && boxObject);
  auto* box = boxObject->GetComponent<BoxController>();
  ASSERT_NE(box, nullptr);
  // Both objects remove themselves before the test ends, which leaves barrel, box and boxObject
  // dangling. These references turn false instead, so they are what the final checks read.
  platform::Ref<platform::GameObject> barrelRoot(&barrel->gameObject());
  platform::Ref<platform::GameObject> boxRoot(boxObject);
  int boxLiveEnds = 0, barrelLiveEnds = 0;
  box->OnLiveEnd().Add([&] { ++boxLiveEnds; });
  barrel->OnLiveEnd().Add([&] { ++barrelLiveEnds; });
  ctx.Step(5);  // settle; a box resting on the floor does not break

  ASSERT_TRUE(box->StaticPartContainer()->ActiveSelf());
  // The recorder has to exist before DestroyObject, because the explosion runs inside that call.
  // No step separates the call from the checks below, so the box must already be broken when it
  // returns.
  TraceRecorder trace;
  barrel->DestroyObject();
  auto explosions = trace.Events("Explosion");
  ASSERT_EQ(explosions.size(), 1u);
  EXPECT_EQ(TraceRecorder::Field<int>(explosions[0], "receivers"), 2);  // its own and the box's
  EXPECT_FALSE(box->StaticPartContainer()->ActiveSelf());
  EXPECT_TRUE(box->PhysicPartContainer()->ActiveSelf());
  EXPECT_FALSE(box->MainCollider()->Enabled());

  ctx.Step(3);
  // The chunks on the barrel's side fly away from it.
  float awaySpeed = 0;
  // The barrel stands at x 0 and the box at x 2, so away from the barrel means positive x.
  // Starting from 0 and taking the maximum asks for one fast chunk and lets the others tumble any
  // way they like.
  for (auto& part : box->PhysicParts()) awaySpeed = std::max(awaySpeed, part->Velocity().x);
  EXPECT_GT(awaySpeed, 1);

  // Three seconds have to cover the delay and the shrinking of both sets of debris. From here on
  // use the counters and the references, not the raw pointers.
  ctx.RunFor(3);
  EXPECT_EQ(boxLiveEnds, 1);
  EXPECT_EQ(barrelLiveEnds, 1);
  EXPECT_FALSE(boxRoot);
  EXPECT_FALSE(barrelRoot);
}

TEST_F(DestructibleTemplatesTest, BrokenNumbersInTheLevelDataAreLoggedAndFallBack) {
  BarrelController* barrel =
      SpawnBarrel(ctx, "Odd", {0, 0.6f, 0}, R"("explosionRadius": -3, "minImpulseToExplode": -1)");
  ASSERT_NE(barrel, nullptr);
  // The barrel's errors are expected straight after spawning, whereas the box below is given a
  // step before its log is checked.
  EXPECT_TRUE(platform::Log::Contains("'Odd': field explosionRadius is -3", platform::LogLevel::Error));
  EXPECT_TRUE(platform::Log::Contains("'Odd': field minImpulseToExplode", platform::LogLevel::Error));
  EXPECT_FLOAT_EQ(barrel->ExplosionRadius(), 0);
  EXPECT_FLOAT_EQ(barrel->MinImpulseToExplode(), 0);

  platform::GameObject* boxObject = ctx.Spawn(
      R"({"objects": [{"template": "Destructibles/Box", "name": "OddBox", "position": [5, 3, 0],
          "overrides": [{"type": "BoxController", "minImpulseToExplode": -5}]}]})");
  ASSERT_NE(boxObject, nullptr);
  ctx.Step();
  EXPECT_TRUE(
      platform::Log::Contains("'OddBox': field minImpulseToExplode is -5", platform::LogLevel::Error));
  // A negative threshold ends up as 0, not as its absolute value: -5 does not become 5.
  EXPECT_FLOAT_EQ(boxObject->GetComponent<BoxController>()->minImpulseToExplode, 0);
}

}  // namespace
