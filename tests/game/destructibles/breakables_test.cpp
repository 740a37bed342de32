// Glass windows, breakable walls, drawbridge walls and plain breakable props.
#include <gtest/gtest.h>

#include <string>

#include "game/destructibles/b_wall_manager.h"
#include "game/destructibles/b_wall_piece_collision_listener.h"
#include "game/destructibles/destructible_object.h"
#include "game/destructibles/destructible_window_controller.h"
#include "game/destructibles/destructibles_types.h"
#include "game/destructibles/material_scaler.h"
#include "game/destructibles/metalic_wall_controller.h"
#include "game/destructibles/noise_creator.h"
#include "game/destructibles/run_dust_listener.h"
#include "game/effects/effect_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/i_player_character.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"

namespace game::destructibles {
namespace {

using platform::GameObject;
using platform::Vector3;
using tether::testing::SceneTestContext;

// One contact with an impulse of the given size. It points along negative z, so a threshold test
// passes only if the controller looks at the length and not at a signed component.
platform::Collision Hit(float impulse, Vector3 at = Vector3::Zero()) {
  platform::Collision c;
  c.impulse = Vector3(0, 0, -impulse);
  platform::ContactPoint p;
  p.point = at;
  c.contacts.push_back(p);
  return c;
}

TEST(DestructibleWindow, ShattersAtTheThresholdWithANoiseAndGoesAway) {
  SceneTestContext ctx{RegisterTypes};
  GameObject* window = ctx.Spawn(R"({"objects": [{"template": "Destructibles/GlassWindow"}]})");
  auto* glass = window->GetComponent<DestructibleWindowController>();
  int noises = 0, destructs = 0;
  window->transform().Find("Noise")->gameObject().GetComponent<NoiseCreator>()->OnNoiseCreated().Add(
      [&](Vector3) { ++noises; });
  glass->OnDestruct().Add([&] { ++destructs; });
  ctx.Step();

  // 29.9 and 30.0 enclose the threshold. The weak hit comes first and must leave the glass whole,
  // so the counts after the second hit belong to that hit alone.
  glass->OnCollisionEnter(Hit(29.9f));
  EXPECT_EQ(destructs, 0);
  EXPECT_TRUE(glass->StaticPartContainer()->ActiveSelf());
  glass->OnCollisionEnter(Hit(30.0f));
  EXPECT_EQ(destructs, 1);
  EXPECT_EQ(noises, 1);
  EXPECT_FALSE(glass->StaticPartContainer()->ActiveSelf());
  EXPECT_TRUE(glass->PhysicPartContainer()->ActiveSelf());
  EXPECT_FALSE(glass->MainCollider()->Enabled());
  // Taken before the long run, because window and glass both dangle once the window has removed
  // itself.
  platform::Ref<GameObject> ref(window);
  ctx.RunFor(3.5f);
  EXPECT_FALSE(ref) << "the shards shrink away and the window removes itself";
}

// The noise, the scaler and the navigation obstacle are all optional. Without a scaler nothing
// ends the window's life, so it is still there after the same 3.5 seconds that remove a complete
// one.
TEST(DestructibleWindow, WithoutNoiseOrScalerItStillBreaks) {
  SceneTestContext ctx{RegisterTypes};
  GameObject* window = ctx.Spawn(R"({"objects": [{"template": "Destructibles/GlassWindow", "overrides": [
      {"type": "DestructibleWindowController", "noiseCreator": null, "materialScaler": null,
       "navMeshObstacle": null}]}]})");
  auto* glass = window->GetComponent<DestructibleWindowController>();
  ctx.Step();
  glass->OnCollisionEnter(Hit(100));
  ctx.RunFor(3.5f);
  EXPECT_TRUE(window->IsAlive()) << "nothing shrinks it, so it stays broken";
  EXPECT_TRUE(glass->PhysicPartContainer()->ActiveSelf());
}

class StandInPlayer : public platform::Component, public game::flow::IPlayerCharacter {
 public:
  platform::Event<> revived;
  platform::Event<>& OnPlayerRevivedEvent() override { return revived; }
};

TEST(DestructibleWindow, AShatteringHitNearThePlayerSlowsTheGameAndAWeakHitDoesNot) {
  tether::testing::ScopedMemoryPrefs prefs;
  SceneTestContext ctx{RegisterTypes};
  platform::GameObject::Create("Player")->AddComponent<StandInPlayer>();
  auto* effects = platform::GameObject::Create("Effects")->AddComponent<game::effects::EffectManager>();
  effects->slowMoValue = 0.5f;
  effects->slowMoDuration = 1;
  platform::GameObject::Create("GameManager")
      ->AddComponent<game::flow::GameManager>()
      ->effectManager.Reset(effects);
  // The player is at the origin, so the window is 3 units away, near enough for slow motion. That
  // leaves the strength of the hit as the one thing that differs between the two halves of the
  // test.
  GameObject* window =
      ctx.Spawn(R"({"objects": [{"template": "Destructibles/GlassWindow", "position": [0, 0, 3]}]})");
  auto* glass = window->GetComponent<DestructibleWindowController>();
  ctx.Step();
  // The weak hit has to come first: once slow motion is running, a check that it is off would fail
  // whatever this hit did.
  glass->OnCollisionEnter(Hit(29.9f));
  ctx.Step(2);
  EXPECT_FALSE(effects->IsSlowMoActivated());
  glass->OnCollisionEnter(Hit(30.0f));
  ctx.Step(2);
  EXPECT_TRUE(effects->IsSlowMoActivated());
  EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.5f);
}

TEST(BreakableWall, OnePieceHitAtItsThresholdBreaksTheWallOnce) {
  SceneTestContext ctx{RegisterTypes};
  GameObject* go = ctx.Spawn(R"({"objects": [{"template": "Destructibles/BreakableWall"}]})");
  auto* wall = go->GetComponent<BWallManager>();
  ASSERT_FALSE(wall->bWallListeners.empty()) << "pieces are found among the children";
  // The lists are expected to run in step, with one body and one visual for each listening piece,
  // so a piece that lacks either shows up here as a size mismatch.
  ASSERT_EQ(wall->bWallListeners.size(), wall->bWallRBs.size());
  ASSERT_EQ(wall->bWallListeners.size(), wall->bWallVisuals.size());
  int lifeEnds = 0;
  wall->OnLiveEnd().Add([&] { ++lifeEnds; });
  ctx.Step();

  // Kept as a raw pointer for the hits below. The piece is destroyed later in the test, so a
  // separate reference is taken before time runs on.
  BWallPieceCollisionListener* first = wall->bWallListeners.front().Get();
  first->OnCollisionEnter(Hit(2.99f));
  EXPECT_FALSE(wall->IsBroken());
  first->OnCollisionEnter(Hit(3.0f, first->transform().Position()));
  EXPECT_TRUE(wall->IsBroken());
  // The wall ends its life at the moment it breaks, not after its pieces have shrunk as a box or a
  // window does.
  EXPECT_EQ(lifeEnds, 1);
  // Breaking frees all the pieces, not just the one that was hit: each body is handed to physics
  // and each collider moves to the layer for broken pieces.
  for (auto& rb : wall->bWallRBs) EXPECT_FALSE(rb->isKinematic);
  for (auto& c : wall->bWallColliders) EXPECT_EQ(c->gameObject().Layer(), BWallManager::kBrokenPieceLayer);

  // Every piece now ignores hits, and even a direct call cannot break the wall again.
  wall->bWallListeners.back()->OnCollisionEnter(Hit(50));
  // Calling the wall directly goes around the listeners, so this shows that the wall has a guard
  // of its own.
  wall->BreakWall(Vector3(0, 0, 10), Vector3::Zero());
  EXPECT_EQ(lifeEnds, 1);

  platform::Ref<GameObject> piece(&first->gameObject());
  ctx.RunFor(0.7f);
  EXPECT_FALSE(piece) << "a piece goes once its visual has shrunk";
}

// Each holder drops by 1.2 and the wall turns by 90 degrees, but the turn waits until both holders
// are down. Dropping one must leave the other holder and the wall exactly as they were.
TEST(MetalicWall, FallsOnlyOnceBothHoldersDropped) {
  SceneTestContext ctx{RegisterTypes};
  GameObject* go = ctx.Spawn(R"({"objects": [{"template": "Destructibles/MetalWall"}]})");
  auto* wall = go->GetComponent<MetalicWallController>();
  // Copied by value, because the holders move and the drop is measured from where they started.
  const Vector3 leftStart = wall->leftHolder->LocalPosition();
  const Vector3 rightStart = wall->rightHolder->LocalPosition();
  wall->DropLeftHolder();
  ctx.RunFor(1.0f);
  EXPECT_NEAR(wall->leftHolder->LocalPosition().y, leftStart.y - 1.2f, 1e-3f);
  EXPECT_EQ(wall->rightHolder->LocalPosition(), rightStart);
  EXPECT_FALSE(wall->IsFallen());
  EXPECT_NEAR(wall->rotatable->LocalEulerAngles().x, 0, 1e-3f);

  wall->DropLeftHolder();  // again: nothing more
  wall->DropRightHolder();
  ctx.RunFor(1.0f);
  // Still a single drop of 1.2 after the second call; if the call had counted again the holder
  // would be at 2.4 below its start.
  EXPECT_NEAR(wall->leftHolder->LocalPosition().y, leftStart.y - 1.2f, 1e-3f);
  EXPECT_TRUE(wall->IsFallen());
  EXPECT_NEAR(wall->rotatable->LocalEulerAngles().x, 90, 0.5f);
}

// The scaler is removed by the override, so both calls to DestroyObject find none, and the prop
// stays in the scene in its broken state.
TEST(DestructibleObject, BreaksRepeatablyAndStaysWithoutAScaler) {
  SceneTestContext ctx{RegisterTypes};
  GameObject* go = ctx.Spawn(R"({"objects": [{"template": "Destructibles/Crates", "overrides": [
      {"type": "DestructibleObject", "materialScaler": null}]}]})");
  auto* prop = go->GetComponent<DestructibleObject>();
  int destructs = 0;
  prop->OnDestruct().Add([&] { ++destructs; });
  ctx.Step();
  prop->DestroyObject();
  prop->DestroyObject();
  EXPECT_EQ(destructs, 2) << "no guard: every call repeats it";
  EXPECT_TRUE(prop->MainPhysicPart()->isKinematic);
  EXPECT_FALSE(prop->StaticPartContainer()->ActiveSelf());
  ctx.RunFor(4.0f);
  EXPECT_TRUE(go->IsAlive());

  // The authoring step finds the debris' renderers.
  prop->AddMaterialScaler();
  ASSERT_NE(prop->GetMaterialScaler(), nullptr);
  // The debris of this template has one renderer for each body, so equal counts mean that none was
  // missed and none was added twice.
  EXPECT_EQ(prop->GetMaterialScaler()->rendererToScale.size(), prop->PhysicParts().size());
}

TEST(RunDustListener, PuffsOnLiftOffAndTriggersAreNotGround) {
  // The effect does not play by itself, so IsPlaying can turn true only through the listener. The
  // dust system sits on the runner, which is why the listener refers to its own object by name.
  SceneTestContext ctx{RegisterTypes};
  ctx.Spawn(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
      {"name": "Zone", "position": [5, 0.5, 0], "scale": [3, 3, 3], "components": [{"type": "BoxCollider", "isTrigger": true}]},
      {"name": "Runner", "position": [0, 0.3, 0], "components": [
        {"type": "ParticleSystem", "playOnAwake": false},
        {"type": "RunDustListener", "dustPS": "Runner", "liftoffDistance": 0.3, "extraDistance": 0.2, "radius": 0.2}]}]})");
  GameObject* runner = ctx.Find("Runner");
  auto* dust = runner->GetComponent<platform::ParticleSystem>();
  // Standing on the ground from the start must not puff; it takes the change from grounded to
  // lifted.
  ctx.Step(2);
  EXPECT_FALSE(dust->IsPlaying());
  // The ground's top is at y 0, now 2 units below and far beyond the 0.3 + 0.2 of the two
  // distances. The zone is centred at y 0.5 and reaches 1.5 up, so its top is right at the
  // runner's height and would keep it grounded if triggers counted.
  runner->transform().SetPosition(Vector3(5, 2.0f, 0));  // over the trigger only
  ctx.Step();
  EXPECT_TRUE(dust->IsPlaying()) << "leaving the ground puffs, the trigger below does not count";
}

}  // namespace
}  // namespace game::destructibles
