// An enemy's death: the collision kill at its inclusive threshold, death once, the grey-out, the hidden
// puzzle objects, the push-out of the player and the animation trigger relay.
#include "game/enemies/enemy_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::EnemyController;
using platform::Vector3;
using namespace tether::testing::enemies;

// One row of the kill table. The impulse is weighed against the threshold of 25 that the test
// writes into the scene, and `dies` is the expected outcome that every later check is derived
// from.
struct KillCase {
  const char* name;
  float impulse;
  bool captured;
  bool otherHasBody;
  bool dies;
};

class EnemyKillTest : public ::testing::TestWithParam<KillCase> {};

// The collision is handed straight to OnCollisionEnter instead of being produced by the
// simulation, so the impulse is exact. With a threshold of 25, an impulse of 24.99 leaves the
// enemy alive and 25 itself kills. The checks mirror each other: a dead enemy has its ragdoll on
// and its main collider and animator off, a living one the reverse.
TEST_P(EnemyKillTest, ACollisionKillsAFreeEnemyFromItsThresholdOn) {
  const KillCase& c = GetParam();
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson + "," +
                   EnemyJson("Grunt", {0, 0, 0}, true, R"("minImpulseForceToDie": 25)"));
  ASSERT_TRUE(scene.loaded);
  scene.ctx.Step();
  EnemyController* enemy = scene.Enemy("Grunt");
  // The capture has to come before the collision, since it is what makes an impulse of 5000, two
  // hundred times the threshold, harmless.
  if (c.captured) enemy->Capture();
  platform::GameObject* other = platform::GameObject::Create("Crate");
  // The crate stands at x = 5, well clear of the enemy at the origin, and drifts along z. No real
  // contact therefore joins in, and the hand-made collision is the only one that counts.
  other->transform().SetPosition({5, 0.5f, 0});
  auto* collider = other->AddComponent<platform::BoxCollider>();
  platform::Rigidbody* body = nullptr;
  if (c.otherHasBody) {
    body = other->AddComponent<platform::Rigidbody>();
    // Without gravity the crate keeps the plain (0, 0, 8) velocity, so the direction expected of
    // the ragdoll lies purely along +z.
    body->useGravity = false;
    body->SetVelocity({0, 0, 8});
  }
  scene.ctx.Step();
  // Taken after the step and right before the hit, so the distance measured later covers just the
  // two frames that follow the collision.
  const Vector3 hipsBefore = enemy->GetRagdollController()->HipsRb()->Position();

  enemy->OnCollisionEnter(MakeCollision(c.impulse, collider, body));
  EXPECT_EQ(enemy->IsDead(), c.dies);
  EXPECT_EQ(scene.Effects()->slowMos.size(), c.dies ? 1u : 0u);
  EXPECT_EQ(enemy->GetRagdollController()->RagDollState(), c.dies);
  EXPECT_EQ(enemy->mainCollider->Enabled(), !c.dies);
  EXPECT_EQ(enemy->animator->Enabled(), !c.dies);

  // The ragdoll is pushed along the other body's velocity, and only by a body.
  scene.ctx.Step(2);
  // Only z is compared because the body's velocity has no other component. The StaticWall row dies
  // with a null body, so there is no velocity to pass on and the hips must stay within 0.01 even
  // though the ragdoll is on.
  const float forward = enemy->GetRagdollController()->HipsRb()->Position().z - hipsBefore.z;
  if (c.dies && c.otherHasBody)
    EXPECT_GT(forward, 0.01f);
  else
    EXPECT_LT(std::abs(forward), 0.01f);
}

// JustBelow and Equal sit on either side of the threshold, StaticWall gives a fatal impulse
// without a rigidbody, and CapturedHardHit shows that capture outranks any threshold. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyKillTest,
                         ::testing::Values(KillCase{"JustBelow", 24.99f, false, true, false},
                                           KillCase{"Equal", 25, false, true, true},
                                           KillCase{"StaticWall", 300, false, false, true},
                                           KillCase{"CapturedHardHit", 5000, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class EnemyTest : public ::testing::Test {
 protected:
  // Returns void because ASSERT_TRUE can only be used in such a function. The single step lets the
  // loaded objects go through their first frame before a test touches them.
  void Load(const std::string& enemies) {
    scene = std::make_unique<EnemyScene>(std::string(kGameManagerJson) + "," + kManagerJson + "," +
                                         kFloorJson + "," + enemies);
    ASSERT_TRUE(scene->loaded);
    scene->ctx.Step();
  }
  std::unique_ptr<EnemyScene> scene;
};

// Tries to kill the same enemy three times, twice directly and once through a collision, and
// expects one death in each place that reports it: the enemy's two events, the manager's event,
// its count and the trace. The recorder and listeners are set up before the first kill, or they
// would miss the one death there is.
TEST_F(EnemyTest, ASecondKillRaisesNothingAndCountsNothing) {
  Load(EnemyJson("Grunt", {0, 0, 0}));
  EnemyController* enemy = scene->Enemy("Grunt");
  TraceRecorder trace;
  int dead = 0, liveEnd = 0, registry = 0;
  enemy->onEnemyDead.AddListener([&] { ++dead; });
  enemy->OnLiveEnd().Add([&] { ++liveEnd; });
  scene->Manager()->OnSomeEnemyIsDead.Add([&] { ++registry; });
  enemy->KillEnemy();
  enemy->KillEnemy();
  enemy->OnCollisionEnter(MakeCollision(1000));
  EXPECT_EQ(dead, 1);
  EXPECT_EQ(liveEnd, 1);
  EXPECT_EQ(registry, 1);
  EXPECT_EQ(scene->Manager()->DeadEnemiesCount(), 1);
  EXPECT_EQ(trace.Lines("OnSomeEnemyIsDead"),
            (std::vector<std::string>{"OnSomeEnemyIsDead enemy=Grunt count=1"}));
}

// The two runs add up: 1.4 seconds after the kill each colour must still be exactly the original,
// and after another 0.6, at 2.0 seconds, exactly `deadColor`. The blend in between is not sampled.
TEST_F(EnemyTest, TheBodyTurnsGreyBetweenOneAndAHalfAndTwoSeconds) {
  Load(EnemyJson("Grunt", {0, 0, 0}, true, R"("deadColor": [0.3, 0.3, 0.3, 1])"));
  EnemyController* enemy = scene->Enemy("Grunt");
  // A second enemy shares the materials and must keep its colours.
  ASSERT_NE(scene->ctx.Spawn(Scene(EnemyJson("Other", {4, 0, 0}))), nullptr);
  auto renderers = enemy->GetComponentsInChildren<platform::Renderer>();
  // Guards the loops below, which would pass without checking anything if the list were empty.
  ASSERT_GT(renderers.size(), 15u);
  std::vector<platform::Color> original;
  // Colours are stored by value in the order of `renderers`, so index i pairs each renderer with
  // its own colour from before the death.
  for (auto* r : renderers) original.push_back(r->DrawnMaterial().color());
  enemy->KillEnemy();
  scene->ctx.RunFor(1.4f);
  for (size_t i = 0; i < renderers.size(); ++i)
    EXPECT_EQ(renderers[i]->DrawnMaterial().color(), original[i]) << renderers[i]->gameObject().Name();
  scene->ctx.RunFor(0.6f);
  for (auto* r : renderers) EXPECT_EQ(r->DrawnMaterial().color(), platform::Color(0.3f, 0.3f, 0.3f, 1));
  // Shows that the grey is not written into the shared materials: had it been, this living enemy
  // would be drawn in 0.3 grey as well.
  for (auto* r : scene->Enemy("Other")->GetComponentsInChildren<platform::Renderer>())
    EXPECT_NE(r->DrawnMaterial().color(), platform::Color(0.3f, 0.3f, 0.3f, 1));
}

TEST_F(EnemyTest, HiddenPuzzleObjectsAppearAndDetachOnDeathOnly) {
  Load(R"({"template": "Enemies/Enemy", "name": "Carrier", "children": [
      {"name": "Card", "active": false, "components": [{"type": "RecordingPuzzleObject"}]}]})");
  // The argument true includes inactive objects, which is needed because the card starts out
  // inactive.
  auto* card = scene->ctx.engine().FindObjectOfType<RecordingPuzzleObject>(true);
  ASSERT_NE(card, nullptr);
  scene->ctx.Step(3);
  EXPECT_TRUE(card->appearances.empty());
  scene->Enemy("Carrier")->KillEnemy();
  scene->Enemy("Carrier")->KillEnemy();
  // One entry after two kills: the first death reports to the card once and the second call adds
  // nothing.
  EXPECT_EQ(card->appearances, (std::vector<bool>{true}));
}

TEST_F(EnemyTest, APlayerInsideTheBodyIsEasedOut) {
  Load(EnemyJson("Grunt", {0, 0, 0}, true, R"("penetrationLerpAmount": 8)") +
       R"(, {"name": "Walker", "position": [0.35, 0, 0],
             "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 2}]})");
  EnemyController* enemy = scene->Enemy("Grunt");
  auto* cc = scene->ctx.Find("Walker")->GetComponent<platform::CharacterController>();
  // Returns the overlap depth of the two colliders, or 0 when they are apart. The poses are read
  // from the transforms at each call, so the same lambda measures before and after the push.
  auto depth = [&] {
    Vector3 d;
    float s = 0;
    auto& a = enemy->mainCollider->transform();
    auto& b = cc->transform();
    return platform::Physics::ComputePenetration(*enemy->mainCollider, a.Position(), a.Rotation(), *cc,
                                                 b.Position(), b.Rotation(), d, s)
               ? s
               : 0.0f;
  };
  const float start = depth();
  // The overlap must be real at the start, otherwise the later check for less than 0.01 would hold
  // without any push.
  ASSERT_GT(start, 0.2f);
  scene->ctx.RunFor(0.1f);
  EXPECT_LT(depth(), 0.01f);
  // The walker began at x = 0.35, to the right of the enemy, so it must leave towards +x. The
  // enemy's own x stays at 0, which means the whole correction goes to the player.
  EXPECT_GT(cc->transform().Position().x, 0.35f);
  EXPECT_NEAR(enemy->transform().Position().x, 0, 1e-5f);
}

TEST_F(EnemyTest, TheTriggerRelaySkipsTheSameKeyOnlyWhenAsked) {
  Load(EnemyJson("Grunt", {0, 0, 0}));
  EnemyController* enemy = scene->Enemy("Grunt");
  platform::Animator& a = *enemy->animator;
  enemy->PlayAnimationByAnimatorTrigger("Floating", true);
  EXPECT_TRUE(a.GetBool("Floating"));
  // Clearing the trigger by hand makes the next call visible. With true the key equals the current
  // one, so the call is skipped and the trigger stays off; with false the same key sets it again.
  // No frame is run in between, so the animator has no chance to consume the trigger.
  a.ResetTrigger("Floating");
  enemy->PlayAnimationByAnimatorTrigger("Floating", true);
  EXPECT_FALSE(a.GetBool("Floating"));
  enemy->PlayAnimationByAnimatorTrigger("Floating", false);
  EXPECT_TRUE(a.GetBool("Floating"));
  EXPECT_EQ(enemy->CurrentAnimationKey(), "Floating");
}

}  // namespace

namespace {

TEST(EnemyHitTest, AThrownCrateKnocksTheEnemyOutInTheSimulation) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson + "," +
                   EnemyJson("Grunt", {0, 0, 0}) + R"(, {"name": "Crate", "position": [0, 1.2, -3],
      "components": [{"type": "Rigidbody", "mass": 8, "useGravity": false},
                     {"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}]})");
  ASSERT_TRUE(scene.loaded);
  scene.ctx.Step();
  EnemyController* enemy = scene.Enemy("Grunt");
  scene.ctx.Find("Crate")->GetComponent<platform::Rigidbody>()->SetVelocity({0, 0, 12});
  // The crate's front face starts at z = -2.7 and at speed 12 would cover 6 units in this half
  // second, so it reaches the enemy at the origin with time to spare.
  scene.ctx.RunFor(0.5f);
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_EQ(scene.Manager()->DeadEnemiesCount(), 1);
  EXPECT_EQ(scene.Effects()->slowMos.size(), 1u);
  EXPECT_TRUE(enemy->GetRagdollController()->RagDollState());
  // The killing blow also throws the hit sparks, though the kill turns the body's collider off.
  platform::Transform* sparks = enemy->transform().Find("HitSparks");
  ASSERT_NE(sparks, nullptr);
  EXPECT_GT(sparks->gameObject().GetComponent<platform::ParticleSystem>()->ParticleCount(), 0);
}

}  // namespace

namespace {

TEST(EnemyLevelDataTest, OddNumbersAreNamedInTheLogAndReplacedByTheDefaults) {
  struct Case {
    // Kept as text because it is spliced into the JSON as written. The value -0.001 shows that the
    // limit is at zero and not somewhere further down.
    const char* value;
    float fallback;
  };
  for (const Case& c : {Case{"-5", 1}, Case{"-0.001", 1}}) {
    SCOPED_TRACE(c.value);
    // The same bad number goes into three fields at once. The ragdoll field sits on a separate
    // object, and its expected default is 90 in both cases, so it does not use `fallback`.
    EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," +
                     EnemyJson("Grunt", {0, 0, 0}, true,
                               std::string(R"("minImpulseForceToDie": )") + c.value +
                                   R"(, "penetrationLerpAmount": )" + c.value) +
                     R"(, {"name": "Odd Rig", "components": [{"type": "RagdollController",
                        "minRagDollForceToSomeEffect": )" +
                     c.value + "}]}");
    ASSERT_TRUE(scene.loaded);
    EnemyController* enemy = scene.Enemy("Grunt");
    EXPECT_EQ(enemy->minImpulseForceToDie, c.fallback);
    EXPECT_EQ(enemy->penetrationLerpAmount, c.fallback);
    EXPECT_EQ(scene.ctx.Find("Odd Rig")
                  ->GetComponent<game::enemies::RagdollController>()
                  ->minRagDollForceToSomeEffect,
              90);
    EXPECT_TRUE(platform::Log::Contains("EnemyController on 'Grunt': field minImpulseForceToDie",
                                        platform::LogLevel::Error));
    EXPECT_TRUE(platform::Log::Contains("EnemyController on 'Grunt': field penetrationLerpAmount",
                                        platform::LogLevel::Error));
    EXPECT_TRUE(platform::Log::Contains("RagdollController on 'Odd Rig': field minRagDollForceToSomeEffect",
                                        platform::LogLevel::Error));
  }
}

}  // namespace
