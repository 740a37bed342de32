// Kill feedback: the combo counter's timeline and the collision splatter.
#include "game/enemies/enemy_combo_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/enemies/enemy_collision_splatter.h"
#include "game/enemies/enemy_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_state.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::EnemyCollisionSplatter;
using game::enemies::EnemyComboManager;
using platform::Vector3;
using namespace tether::testing::enemies;

// A combo ends 3 s of game time after its latest death, and each further death restarts that wait:
// deaths at 0, 1 and 2.5 end at 5.5. At half speed the same 3 s take 6 s of real time.
TEST(EnemyComboManager, Timeline) {
  struct Case {
    const char* name;
    std::vector<float> deaths;  // seconds of real time; equal times fall in one frame
    float timeScale;
    std::vector<std::string> expected;  // "<event> <count> @<second>"
  };
  const Case cases[] = {
      {"three in a row", {0, 1, 2.5f}, 1, {"start 1 @0", "update 2 @1", "update 3 @2.5", "end 3 @5.5"}},
      {"two in one frame", {0.5f, 0.5f}, 1, {"start 1 @0.5", "update 2 @0.5", "end 2 @3.5"}},
      {"a single death", {0}, 1, {"start 1 @0", "end 1 @3"}},
      {"a gap ends the first", {0, 3.5f}, 1, {"start 1 @0", "end 1 @3", "start 1 @3.5", "end 1 @6.5"}},
      {"slow motion stretches the window", {0}, 0.5f, {"start 1 @0", "end 1 @6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyScene scene(
        std::string(kManagerJson) +
        R"(, {"name": "Combo", "components": [{"type": "EnemyComboManager", "enemyManager": "Enemies"}]})");
    ASSERT_TRUE(scene.loaded);
    auto* combo = scene.ctx.Find("Combo")->GetComponent<EnemyComboManager>();
    auto* manager = scene.Manager();
    platform::Time::SetTimeScale(c.timeScale);
    scene.ctx.Step();  // starts, subscribes and takes the time scale
    std::vector<std::string> seen;
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    // Real time is counted in frames instead of being read from the engine's clock, so the
    // expected seconds don't shift with the time scale.
    auto now = [&] { return static_cast<float>(frame) * dt; };
    auto mark = [&](const char* what, int count) {
      char at[32];
      // Rounding to a tenth of a second hides a delay of a frame or two between the due time and
      // the event. The %g format drops trailing zeros, so 3.0 is written as "3", as in the table.
      std::snprintf(at, sizeof at, "%g", std::round(now() * 10) / 10);
      seen.push_back(std::string(what) + " " + std::to_string(count) + " @" + at);
    };
    combo->OnComboStared.Add([&](int n) { mark("start", n); });
    combo->OnComboUpdated.Add([&](int n) { mark("update", n); });
    combo->OnComboEnded.Add([&](int n) { mark("end", n); });
    size_t next = 0;
    // Eight seconds leave room for the latest expected event, at 6.5.
    for (; frame < 60 * 8; ++frame) {
      // Half a frame of slack puts a death on its nearest frame in spite of float rounding. The
      // inner loop raises deaths with equal times before the next step, which is how two fall in
      // one frame.
      while (next < c.deaths.size() && c.deaths[next] <= now() + dt / 2) {
        // Raises the manager's event directly, so the scene needs no enemies to kill.
        manager->OnSomeEnemyIsDead.Invoke();
        ++next;
      }
      scene.ctx.Step();
    }
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(combo->currentCombo, 0);
    // The time scale is static and not part of the scene, so it is put back before the next case.
    platform::Time::SetTimeScale(1);
  }
}

// An enemy body with a splatter, and a surface to hit.
struct SplatFixture {
  SplatFixture()
      : scene(R"({"name": "Body", "components": [{"type": "EnemyCollisionSplatter", "splat": "Enemies/Splat",
                     "splatVFX": "Body/Vfx"}],
                  "children": [{"name": "Vfx", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                                "looping": false, "duration": 0.1}]}]},
                 {"name": "Surface", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
                 {"name": "Crate", "position": [3, 0, 0],
                  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})") {
    splatter = scene.ctx.Find("Body")->GetComponent<EnemyCollisionSplatter>();
    vfx = scene.ctx.Find("Body/Vfx")->GetComponent<platform::ParticleSystem>();
  }
  // Builds the collision by hand, and a test passes it to the handler itself, so layer, impulse
  // and normal are exact instead of depending on a simulated hit. The layer is set on the scene
  // object and stays there after the call.
  platform::Collision Hit(const char* surface, int layer, float impulse, Vector3 normal = {0, 0, -1}) {
    platform::GameObject* go = scene.ctx.Find(surface);
    go->SetLayer(layer);
    platform::Collision c = MakeCollision(impulse, go->GetComponent<platform::Collider>(),
                                          go->GetComponent<platform::Rigidbody>());
    c.contacts.push_back({Vector3(0, 1, 2.5f), normal, 0, nullptr, nullptr});
    return c;
  }
  // Counts splats by their decal renderers, as the scene itself has none.
  int Splats() {
    return static_cast<int>(scene.ctx.engine().FindObjectsOfType<platform::DecalRenderer>().size());
  }
  EnemyScene scene;
  EnemyCollisionSplatter* splatter = nullptr;
  platform::ParticleSystem* vfx = nullptr;
};

TEST(EnemyCollisionSplatter, LayersAndImpulses) {
  struct Case {
    const char* name;
    int layer;
    float impulse;
    int splats;
    bool effect;
  };
  // On a plain surface the impulse must exceed 5: exactly 5 does nothing, while 5.5 plays the
  // effect but leaves no splat. Layer 17 takes a splat and the effect at an impulse as low as 0.1.
  // Layers 11 and 13 are skipped even at 50.
  const Case cases[] = {
      {"plain surface, soft", 0, 4, 0, false},
      {"plain surface, exactly the threshold", 0, 5, 0, false},
      {"plain surface, hard", 0, 5.5f, 0, true},
      {"splat surface, soft", 17, 0.1f, 1, true},
      {"splat surface, hard", 17, 50, 1, true},
      {"layer 11 is ignored", 11, 50, 0, false},
      {"broken wall pieces are ignored", 13, 50, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case keeps the splats and the running cooldown of one case out of the
    // next.
    SplatFixture f;
    ASSERT_TRUE(f.scene.loaded);
    f.scene.ctx.RunFor(2);  // the cooldown timer starts at 0: let game time pass it
    f.splatter->OnCollisionEnter(f.Hit("Surface", c.layer, c.impulse));
    EXPECT_EQ(f.Splats(), c.splats);
    EXPECT_EQ(f.vfx->IsPlaying(), c.effect);
  }
}

TEST(EnemyCollisionSplatter, SplatsLieOnTheSurfaceFollowBodiesAndTheOldestGoFirst) {
  SplatFixture f;
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step();
  f.splatter->OnCollisionEnter(f.Hit("Surface", 17, 0, {0, 0, -1}));
  // The splat needs a frame to run before its component has removed itself, which is checked
  // below.
  f.scene.ctx.Step();
  auto decals = f.scene.ctx.engine().FindObjectsOfType<platform::DecalRenderer>();
  ASSERT_EQ(decals.size(), 1u);
  platform::Transform& t = decals[0]->transform();
  EXPECT_LT(Vector3::Distance(t.Up(), Vector3(0, 0, -1)), 1e-3f) << "its face along the normal";
  EXPECT_EQ(t.Parent(), nullptr) << "a static surface keeps no splat as a child";
  EXPECT_EQ(decals[0]->gameObject().GetComponents<platform::Component>().size(), 1u)
      << "the Splat component removed itself";
  const float s = t.LocalScale().x;
  // The size may lie anywhere from 0.5 to 1.2, so just the range is checked, with a little slack
  // for rounding.
  EXPECT_GE(s, 0.5f - 1e-4f);
  EXPECT_LE(s, 1.2f + 1e-4f);

  // Unlike the surface, the crate has a rigidbody, and that is what makes the splat its child.
  f.splatter->OnCollisionEnter(f.Hit("Crate", 17, 0));
  f.scene.ctx.Step();
  EXPECT_EQ(f.scene.ctx.Find("Crate")->transform().ChildCount(), 1) << "a splat on a body moves with it";

  // Many hits: the number of live splats stays bounded, oldest first.
  const int limit = platform::RenderState::Current()->decalLimit;
  // The first splat is destroyed in the loop below, so it is held through a Ref, which then reads
  // as empty where a raw pointer would dangle.
  platform::Ref<platform::DecalRenderer> oldest(decals[0]);
  // Two splats exist already, so limit + 12 are made in total and the first 12 must go, the
  // tracked one among them.
  for (int k = 0; k < limit + 10; ++k) f.splatter->OnCollisionEnter(f.Hit("Surface", 17, 0));
  f.scene.ctx.Step();
  EXPECT_EQ(f.Splats(), limit);
  EXPECT_FALSE(oldest.Get());
}

// The hits come 0.5 s and 1.1 s after the first, so the cooldown has to lie between the two.
TEST(EnemyCollisionSplatter, TheImpulseEffectWaitsOutItsCooldown) {
  SplatFixture f;
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(2);
  f.splatter->OnCollisionEnter(f.Hit("Surface", 0, 10));
  EXPECT_TRUE(f.vfx->IsPlaying());
  // Stops the effect by hand so that a later IsPlaying can only mean a new start.
  f.vfx->Stop(true, true);
  f.scene.ctx.RunFor(0.5f);
  f.splatter->OnCollisionEnter(f.Hit("Surface", 0, 10));
  EXPECT_FALSE(f.vfx->IsPlaying()) << "half a second later: still cooling down";
  f.scene.ctx.RunFor(0.6f);
  f.splatter->OnCollisionEnter(f.Hit("Surface", 0, 10));
  EXPECT_TRUE(f.vfx->IsPlaying());
}

}  // namespace
