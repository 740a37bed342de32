/*
 * Checks when a barrel goes off, what changes at that moment and how it leaves the scene. Contact
 * tests hand made-up collisions straight to the controller, landing tests let physics produce
 * them, and the remaining tests mostly call DestroyObject. An explosion happens inside the call
 * that triggers it, so its results are checked at once, while debris motion and shrinking need
 * simulated time. Tests that expect a scorch mark on the ground must spawn the floor before the
 * barrel explodes.
 */
#include "game/destructibles/barrels/barrel_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/destructibles/barrels/barrels_types.h"
#include "game/destructibles/material_scaler.h"
#include "game/destructibles/noise_creator.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "tests/game/destructibles/barrels/barrel_test_support.h"
#include "tests/game/destructibles/destructibles_test_support.h"

namespace {

using game::destructibles::BarrelController;
using platform::Vector3;
using namespace tether::testing::destructibles;

class BarrelControllerTest : public ::testing::Test {
 protected:
  tether::testing::SceneTestContext ctx{&game::destructibles::RegisterBarrelTypes};
};

// None means the collision carries no collider at all; Resting and Thrown both use the
// capturable's limb and differ in whether Push was called on it.
enum class Other { None, Resting, Thrown };
// One contact and its expected outcome. The test fixes the barrel's threshold at 40, so the
// impulses are to be read against that number.
struct ContactCase {
  const char* name;
  bool barrelThrown;
  Other other;
  float impulse;
  bool explodes;
  bool thrownAfter;
};

class BarrelContactTest : public BarrelControllerTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(BarrelContactTest, ExplodesAtItsThresholdUnlessTheOtherSideIsInFlight) {
  const ContactCase& c = GetParam();
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {0, 5, 0}, R"("minImpulseToExplode": 40)");
  ASSERT_NE(barrel, nullptr);
  // The other side is a capturable; its collider sits on a child, as a limb's would.
  platform::GameObject* otherRoot = platform::GameObject::Create("Other");
  // Far away from the barrel, so the two never really touch and the made-up collision is the sole
  // contact.
  otherRoot->transform().SetPosition({20, 0, 0});
  auto* otherCapturable = otherRoot->AddComponent<game::capture::CaptureObjectBase>();
  platform::GameObject* limb = platform::GameObject::Create("Limb", &otherRoot->transform());
  platform::Collider* otherCollider = AddSphere(*limb, 0.3f, /*trigger=*/false);
  // The thrown marks must be set before the collision is delivered, since the controller decides
  // during that call.
  if (c.other == Other::Thrown) otherCapturable->Push();
  if (c.barrelThrown) barrel->Push();

  // Calling the handler directly keeps the impulse exact, which a simulated hit could not do for
  // 39.99 against 40.
  barrel->OnCollisionEnter(MakeCollision(c.impulse, c.other == Other::None ? nullptr : otherCollider));

  EXPECT_EQ(barrel->IsAlreadyBlownUp(), c.explodes);
  EXPECT_EQ(barrel->IsPushed(), c.thrownAfter);
}

// 39.99 and 40 pin the rule as at or above the threshold. The cases with 1000 are far over it, so
// when nothing happens the other body being in flight must be the reason, not a weak hit. The name
// of a case becomes part of the test name and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Contacts, BarrelContactTest,
    ::testing::Values(ContactCase{"JustBelow", false, Other::None, 39.99f, false, false},
                      ContactCase{"Equal", false, Other::None, 40, true, false},
                      ContactCase{"Above", false, Other::Resting, 400, true, false},
                      // A throw that lands softly is over; one that goes off stays marked thrown.
                      ContactCase{"ThrownLandsSoftly", true, Other::Resting, 10, false, false},
                      ContactCase{"ThrownGoesOff", true, Other::None, 40, true, true},
                      // Two thrown bodies meeting, or a resting barrel hit by a thrown one: ignored entirely.
                      ContactCase{"ThrownMeetsThrown", true, Other::Thrown, 1000, false, true},
                      ContactCase{"RestingHitByThrown", false, Other::Thrown, 1000, false, false}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

struct LandingCase {
  float minImpulse;
  bool explodes;
};
class BarrelLandingTest : public BarrelControllerTest, public ::testing::WithParamInterface<LandingCase> {};

// Here the collision comes from the simulation. The floor's top is at y 0 and the barrel starts at
// 1.4 moving down at 3 units a second, so even the whole height takes less than half a second and
// the one-second run includes the landing.
TEST_P(BarrelLandingTest, AThrownBarrelLandingEitherGoesOffOrIsNoLongerThrown) {
  SpawnFloor(ctx);
  BarrelController* barrel = SpawnBarrel(
      ctx, "Barrel", {0, 1.4f, 0}, R"("minImpulseToExplode": )" + std::to_string(GetParam().minImpulse));
  ASSERT_NE(barrel, nullptr);
  barrel->Push();
  barrel->PushableRigidbody()->SetVelocity({0, -3, 0});
  ctx.RunFor(1);
  EXPECT_EQ(barrel->IsAlreadyBlownUp(), GetParam().explodes);
  // The same flag serves both checks: a barrel that goes off keeps its thrown mark, and one that
  // lands too softly loses it.
  EXPECT_EQ(barrel->IsPushed(), GetParam().explodes);
}

// The exact landing impulse depends on the simulation, so the two thresholds lie far to either
// side of it instead of close to the limit.
INSTANTIATE_TEST_SUITE_P(Landings, BarrelLandingTest,
                         ::testing::Values(LandingCase{10, true}, LandingCase{5000, false}),
                         [](const ::testing::TestParamInfo<LandingCase>& info) {
                           return std::string(info.param.explodes ? "HardEnough" : "TooSoft");
                         });

TEST_F(BarrelControllerTest, ExplodingSwapsTheModelMakesNoiseAndRaisesTheDesignerListFirst) {
  SpawnFloor(ctx);
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {3, 0.6f, 2});
  ASSERT_NE(barrel, nullptr);
  int noises = 0;
  std::vector<std::string> order;
  ctx.Find("Barrel/Noise")
      ->GetComponent<game::destructibles::NoiseCreator>()
      ->OnNoiseCreated()
      .Add([&](Vector3) { ++noises; });
  // Both listeners write to one list, which turns the order of the designer's list and the code
  // event into something that can be compared.
  barrel->onDestruct.AddListener([&] { order.push_back("onDestruct"); });
  barrel->OnDestruct().Add([&] { order.push_back("OnDestruct"); });

  barrel->DestroyObject();
  barrel->DestroyObject();  // once only

  EXPECT_TRUE(barrel->IsAlreadyBlownUp());
  EXPECT_EQ(noises, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"onDestruct", "OnDestruct"}));
  EXPECT_FALSE(barrel->MainCollider()->Enabled());
  // The intact body is taken out of the simulation along with its collider, so the hidden barrel
  // neither falls nor blocks its own debris.
  EXPECT_TRUE(barrel->PushableRigidbody()->isKinematic);
  EXPECT_FALSE(barrel->StaticPartContainer()->ActiveSelf());
  EXPECT_TRUE(barrel->PhysicPartContainer()->ActiveSelf());
  EXPECT_TRUE(barrel->vfx->IsPlaying());
  EXPECT_TRUE(barrel->GetMaterialScaler()->IsScalingActivated());

  // The scorch mark lies flat on the floor under the barrel and no longer belongs to it.
  platform::GameObject* scorch = barrel->scorch.Get();
  ASSERT_NE(scorch, nullptr);
  EXPECT_TRUE(scorch->ActiveSelf());
  EXPECT_EQ(scorch->transform().Parent(), nullptr);
  EXPECT_NEAR(scorch->transform().Position().x, 3, 1e-4f);
  // The floor's top is at y 0, so the height of the mark equals the lift alone.
  EXPECT_NEAR(scorch->transform().Position().y, BarrelController::kScorchLift, 1e-3f);
  EXPECT_NEAR(scorch->transform().Position().z, 2, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(scorch->transform().Forward(), Vector3::Down()), 0, 0.01f);
}

TEST_F(BarrelControllerTest, ItsOwnExplosionPushesItsDebrisOutward) {
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {0, 0.6f, 0});
  ASSERT_NE(barrel, nullptr);
  barrel->DestroyObject();
  EXPECT_FALSE(ctx.Find("Barrel/ExplosionReceiver")) << "its own receiver reacted and switched off";
  // The velocities are read after a few steps, which gives the push from the explosion time to act
  // on the debris.
  ctx.Step(3);
  for (auto& part : barrel->PhysicParts()) {
    // A positive dot product means the part moves away from the barrel's centre, whatever side it
    // started on. An offset of (0.2, 0, 0) with a velocity of (3, 1, 0) gives 0.6.
    Vector3 outward = part->transform().Position() - barrel->transform().Position();
    EXPECT_GT(Vector3::Dot(part->Velocity(), outward), 0) << part->gameObject().Name();
  }
}

// No floor is spawned, so there is nothing below to carry the mark. It stays a child of the barrel
// and is therefore destroyed with it.
TEST_F(BarrelControllerTest, WithoutRoadBelowTheScorchStaysHiddenAndGoesWithTheBarrel) {
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {0, 0.6f, 0});
  ASSERT_NE(barrel, nullptr);
  platform::Ref<platform::GameObject> scorch = barrel->scorch;
  barrel->DestroyObject();
  EXPECT_FALSE(scorch->ActiveSelf());
  EXPECT_EQ(scorch->transform().Parent(), &barrel->transform());
}

TEST_F(BarrelControllerTest, DebrisShrinksAwayThenTheBarrelEndsItsLifeAndTheScorchStays) {
  SpawnFloor(ctx);
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {0, 0.6f, 0});
  ASSERT_NE(barrel, nullptr);
  platform::Ref<platform::GameObject> root(&barrel->gameObject());
  platform::Ref<platform::GameObject> scorch = barrel->scorch;
  int liveEnds = 0;
  barrel->OnLiveEnd().Add([&] { ++liveEnds; });
  // Taken from the template, so the test follows when the delay is retuned. The 1.1 seconds
  // further down is fixed and has to be raised if shrinking is made slower.
  const float delay = barrel->GetMaterialScaler()->scaleDelay;
  barrel->DestroyObject();

  ctx.RunFor(delay);
  EXPECT_EQ(liveEnds, 0);
  EXPECT_TRUE(root);
  ctx.RunFor(1.1f);
  EXPECT_EQ(liveEnds, 1);
  EXPECT_FALSE(root);
  // The mark was detached when the barrel exploded, so destroying the barrel's root does not take
  // it along.
  EXPECT_TRUE(scorch);
}

TEST_F(BarrelControllerTest, ABarrelMarkedBlownUpInTheLevelDataNeverExplodesNorShrinks) {
  BarrelController* barrel = SpawnBarrel(ctx, "Barrel", {0, 0.6f, 0}, R"("isAlreadyBlownUp": true)");
  ASSERT_NE(barrel, nullptr);
  TraceRecorder trace;
  barrel->DestroyObject();
  barrel->OnCollisionEnter(MakeCollision(1e6f));
  EXPECT_TRUE(trace.Events("Explosion").empty());
  EXPECT_TRUE(barrel->StaticPartContainer()->ActiveSelf());
  EXPECT_FALSE(barrel->GetMaterialScaler()->IsScalingActivated());
  // ClearTrash does not look at the blown-up flag, so it still starts the shrinking that
  // DestroyObject refused to start.
  barrel->ClearTrash();
  EXPECT_TRUE(barrel->GetMaterialScaler()->IsScalingActivated());
}

}  // namespace
