// Levers and their hub, floor buttons, chests, teleports and death zones.
#include <gtest/gtest.h>

#include <string>

#include "game/destructibles/destructible_object.h"
#include "game/interactables/button_controller.h"
#include "game/interactables/chest_controller.h"
#include "game/interactables/interactables_types.h"
#include "game/interactables/lever_controller.h"
#include "game/interactables/levers_hub_controller.h"
#include "game/interactables/simple_teleport.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "tests/game/player/player_test_scene.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/trace_recorder.h"

namespace game::interactables {
namespace {

using platform::GameObject;
using platform::Vector3;
using tether::testing::SceneTestContext;

// Takes no extra members, since these tests use the templates with their own values.
std::string At(const std::string& tpl, const std::string& name, Vector3 p) {
  return R"({"template": ")" + tpl + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(p.x) +
         "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]}";
}

// Starts with one lever, to check a single turn closely, then pulls the other two together so that
// they finish at the same time.
TEST(Levers, AHubFiresOnceWhenTheLastToggleFinishes) {
  SceneTestContext ctx{RegisterTypes};
  ctx.Spawn(R"({"objects": [)" + At("Interactables/Lever", "L1", {0, 0, 0}) + "," +
            At("Interactables/Lever", "L2", {2, 0, 0}) + "," + At("Interactables/Lever", "L3", {4, 0, 0}) +
            R"(,
      {"name": "Hub", "components": [{"type": "LeversHubController", "levers": ["L1", "L2", "L3"]}]}]})");
  auto* hub = ctx.Find("Hub")->GetComponent<LeversHubController>();
  int fired = 0;
  hub->OnLeversActivated.AddListener([&] { ++fired; });
  ctx.Step();
  auto lever = [&](const char* name) { return ctx.Find(name)->GetComponent<LeverController>(); };

  LeverController* first = lever("L1");
  EXPECT_TRUE(first->indicatorOff->ActiveSelf());
  EXPECT_FALSE(first->indicatorOn->ActiveSelf());
  first->Push();
  EXPECT_TRUE(first->indicatorOn->ActiveSelf()) << "the lamps switch at once";
  EXPECT_FALSE(first->leverCollider->Enabled()) << "a lever is pulled once";
  // If this counted, the lever would turn back; the On state and the 35 degrees checked below show
  // that it did not.
  first->Toggle();  // while turning: ignored
  // The turn is unfinished at 0.25 s and complete at 0.55 s. The lamps and the collider change at
  // the push, but completion waits for the end of the turn.
  ctx.RunFor(0.25f);
  EXPECT_FALSE(first->IsComplete());
  ctx.RunFor(0.3f);
  EXPECT_TRUE(first->IsComplete());
  EXPECT_NEAR(first->rotatable->LocalEulerAngles().x, 35, 0.5f);
  EXPECT_EQ(first->currentState, LeverController::State::On);
  // Only the green channel is compared with the on material, which is enough to show that the
  // knob's colour was blended.
  const platform::Color knob =
      ctx.Find("L1/Handle/Knob")->GetComponent<platform::Renderer>()->Material().GetColor("_BaseColor");
  EXPECT_NEAR(knob.g, first->onMaterial->GetColor("_BaseColor").g, 1e-3f) << "blended to the on look";

  // The first lever is already complete, so these two are all the hub still waits for. A count of
  // 0 halfway shows that pushes alone do not fire it.
  lever("L2")->Push();
  lever("L3")->Push();
  ctx.RunFor(0.25f);
  EXPECT_EQ(fired, 0) << "pulled, not yet finished";
  ctx.RunFor(0.3f);
  EXPECT_EQ(fired, 1);
  // Waits on with all three levers on, to show that the hub does not fire again.
  ctx.RunFor(1.0f);
  EXPECT_EQ(fired, 1);
}

// Two tries leave the chest closed, the third opens it and fires the event once, and a fourth
// changes nothing.
TEST(Chest, PlaysOpenOnEveryVisitAndOpensOnTheThird) {
  SceneTestContext ctx{RegisterTypes};
  GameObject* go = ctx.Spawn(R"({"objects": [)" + At("Interactables/Chest", "Chest", {0, 0, 0}) + "]}");
  auto* chest = go->GetComponent<ChestController>();
  int opened = 0;
  chest->onChestOpened.AddListener([&] { ++opened; });
  chest->TryOpenChest();
  chest->TryOpenChest();
  EXPECT_FALSE(chest->IsOpen());
  chest->TryOpenChest();
  EXPECT_TRUE(chest->IsOpen());
  EXPECT_EQ(opened, 1);
  chest->TryOpenChest();
  EXPECT_EQ(opened, 1);
  // The dissolve starts with the opening and has reached 1 within 0.6 s; the extra try before it
  // must not restart it.
  ctx.RunFor(0.6f);
  EXPECT_NEAR(ctx.Find("Chest/Body")->GetComponent<platform::Renderer>()->Material().GetFloat("_Dissolve"), 1,
              1e-3f);
}

// Registers the types before the scene is built from the given objects. The text starts with a
// comma, as it is appended to the player's own scene.
struct PlayerMechanisms : ::testing::Test {
  static game::player::testing::SceneOptions Options(const std::string& objects) {
    RegisterTypes();
    game::player::testing::SceneOptions o;
    o.extraObjects = objects;
    return o;
  }
};

TEST_F(PlayerMechanisms, ATeleportArrivesOnceThenThePadsRest) {
  // 60 frames a second over a 50 Hz physics step: some frames run no step, some run two.
  game::player::testing::PlayerScene scene(
      Options("," + At("Interactables/Teleport", "Teleport", {3, 0, 0})));
  tether::testing::TraceRecorder trace;
  auto* teleport = scene.ctx.Find("Teleport")->GetComponent<SimpleTeleport>();
  // The pads do not work at once after loading, so stepping on one before this wait would do
  // nothing.
  scene.ctx.RunFor(1.0f);  // the start cooldown
  // Steps onto the pad at x = 3; the exit is at x = 9, where the player should stand 0.3 s later.
  scene.Player().transform().SetPosition(Vector3(3, 0, 0));
  scene.ctx.RunFor(0.3f);
  EXPECT_EQ(trace.Events("Teleported").size(), 1u);
  EXPECT_NEAR(scene.Position().x, 9, 1e-3f);
  EXPECT_FALSE(teleport->IsTeleporting());
  EXPECT_TRUE(scene.Player().Enabled()) << "the player may walk again on arrival";
  // The cooldown is what keeps the exit pad from sending the player straight back.
  EXPECT_GT(teleport->CooldownLeft(), 0.0f);
  // The player stays on the exit pad for this whole second, so a return trip would show in both
  // the count and the position.
  scene.ctx.RunFor(1.0f);
  EXPECT_EQ(trace.Events("Teleported").size(), 1u) << "standing on the exit pad sends nobody back";
  EXPECT_NEAR(scene.Position().x, 9, 1e-3f);
}

// Placing the player in the zone is enough: the entry is traced once and the player is dead within
// 0.2 s.
TEST_F(PlayerMechanisms, ADeathZoneKillsThePlayerWithoutRevive) {
  game::player::testing::PlayerScene scene(Options("," + At("Interactables/DeathZone", "Zone", {0, 0, 5})));
  tether::testing::TraceRecorder trace;
  scene.Player().transform().SetPosition(Vector3(0, 0, 5));
  scene.ctx.RunFor(0.2f);
  EXPECT_EQ(trace.Events("PlayerEnteredDeathZone").size(), 1u);
  EXPECT_TRUE(scene.Player().IsPlayerDead());
}

// Steps on, off and on again. The order of the calls shows that each change is reported once and
// that the button can be pressed again after its release.
TEST_F(PlayerMechanisms, AButtonPressesAndReleasesWithThePlayer) {
  game::player::testing::PlayerScene scene(
      Options("," + At("Interactables/FloorButton", "Button", {0, 0, 4})));
  auto* button = scene.ctx.Find("Button")->GetComponent<ButtonController>();
  std::vector<std::string> calls;
  button->OnButtonPressed.AddListener([&] { calls.push_back("pressed"); });
  button->OnButtonReleased.AddListener([&] { calls.push_back("released"); });
  scene.Player().transform().SetPosition(Vector3(0, 0, 4));
  scene.ctx.RunFor(0.3f);
  EXPECT_TRUE(button->IsPressed());
  // The origin is 4 units from the button, so the player has clearly left it.
  scene.Player().transform().SetPosition(Vector3(0, 0, 0));
  scene.ctx.RunFor(0.3f);
  scene.Player().transform().SetPosition(Vector3(0, 0, 4));
  scene.ctx.RunFor(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released", "pressed"}));
}

// The crates start 3 above the zone and are moved in later, so that both colliders enter while the
// listener is already in place.
TEST(DeathZone, BreaksEachDestructibleOnceHoweverManyCollidersEnter) {
  SceneTestContext ctx{RegisterTypes};
  ctx.Spawn(R"({"objects": [)" + At("Interactables/DeathZone", "Zone", {0, 0, 0}) + "," +
            At("Destructibles/Crates", "Crates", {0, 3, 0}) + "]}");
  auto* crates = ctx.Find("Crates")->GetComponent<game::destructibles::DestructibleObject>();
  // Two colliders of the crates: its own and a second on the same object.
  ctx.Find("Crates")->AddComponent<platform::BoxCollider>();
  int broken = 0;
  crates->OnDestruct().Add([&] { ++broken; });
  ctx.Step();
  // Drops both colliders into the zone together. Each of them may report an entry, yet the crates
  // must break only once.
  crates->transform().SetPosition(Vector3(0, 0.2f, 0));
  ctx.RunFor(0.2f);
  EXPECT_EQ(broken, 1);
}

}  // namespace
}  // namespace game::interactables
