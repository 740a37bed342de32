// Bridges that generated rooms block and open, and the elevator platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/collider_listener.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_manager.h"
#include "game/interactables/bridge_controller.h"
#include "game/interactables/elevator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "tests/game/interactables/interactables_test_support.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/trace_recorder.h"

namespace game::interactables {
namespace {

using platform::Vector3;
using namespace testing;

// Puts an enemy template copy into the scene JSON; it takes no overrides, so each enemy keeps the
// template's own fields.
std::string EnemyAt(const std::string& name, Vector3 p) {
  return At("Enemies/Enemy", name, p);
}

// Holds one bridge with two enemies: "On" stands on the deck and "Off" stands on a separate floor
// 20 units away. A block can so be checked both for whom it kills and for whom it spares.
struct BridgeScene {
  // bridgeFields is a bare run of JSON members such as "startBridgeState": false. It is placed
  // after the type and a comma, so it must not begin with a comma itself. An empty string leaves
  // the overrides out and the template's values stay.
  explicit BridgeScene(const std::string& bridgeFields = "") {
    const std::string overrides =
        bridgeFields.empty() ? "" : R"(, "overrides": [{"type": "BridgeController", )" + bridgeFields + "}]";
    // The floor's top lies at y = -0.5 + 0.5 = 0 and it spans x 15 to 25 and z -5 to 5, so it
    // carries "Off" and also the spot (20, 0, 3) to which a later test moves "On".
    const bool loaded =
        ctx.LoadScene(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyManager": "Enemies"}]},
        {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
        {"name": "Floor", "position": [20, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        )" + At("Interactables/Bridge", "Bridge", {0, 0, 0}, overrides) +
                      "," + EnemyAt("On", {0, 0, 1}) + "," + EnemyAt("Off", {20, 0, 0}) + "]}");
    // A fatal assertion cannot be used in a constructor, so a failed load turns each log line into
    // a plain failure and the reason shows up in the test output.
    if (!loaded)
      for (const auto& line : platform::Log::Lines()) ADD_FAILURE() << line.text;
    bridge = ctx.Find("Bridge")->GetComponent<BridgeController>();
    // Enemies are listed through their colliders, so the scene runs a few steps before a test
    // reads the list.
    ctx.Step(3);
  }
  game::enemies::EnemyController* Enemy(const char* name) {
    return ctx.Find(name)->GetComponent<game::enemies::EnemyController>();
  }
  float DeckY() { return bridge->movable->LocalPosition().y; }
  // True only when both barriers are active. at() throws if the template lists fewer than two.
  bool Barriers() {
    return bridge->collidersToChange.at(0)->ActiveSelf() && bridge->collidersToChange.at(1)->ActiveSelf();
  }

  // Holds the scene that the bridge pointer below points into.
  tether::testing::SceneTestContext ctx{RegisterTestTypes};
  BridgeController* bridge = nullptr;
};

// Blocks twice and opens once, so that killing, sinking and the way back are checked in one run.
TEST(Bridge, ABlockKillsEachLivingEnemyOnItOnce) {
  BridgeScene s;
  auto* manager = s.ctx.Find("Enemies")->GetComponent<game::enemies::EnemyManager>();
  game::enemies::EnemyController* on = s.Enemy("On");
  int deaths = 0;
  on->onEnemyDead.AddListener([&] { ++deaths; });
  // The enemy entered with both of its colliders: it is listed once.
  EXPECT_EQ(s.bridge->Enemies(), std::vector<game::enemies::EnemyController*>{on});
  // Taken before the first block, since the heights below are compared as offsets from it.
  const float rest = s.DeckY();
  EXPECT_FALSE(s.Barriers());

  // Deaths and barriers are checked with no step in between, so both must happen inside the call.
  // Only the deck needs time, which is why its height is read after 0.6 s.
  s.bridge->BlockBridge();
  EXPECT_TRUE(on->IsDead());
  EXPECT_FALSE(s.Enemy("Off")->IsDead());
  EXPECT_TRUE(s.Barriers());
  EXPECT_TRUE(s.bridge->Enemies().empty()) << "dead enemies are skipped";
  s.ctx.RunFor(0.6f);
  EXPECT_NEAR(s.DeckY(), rest - 1.5f, 1e-3f);
  s.bridge->BlockBridge();  // each block sinks further
  s.ctx.RunFor(0.6f);
  EXPECT_NEAR(s.DeckY(), rest - 3.0f, 1e-3f);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(manager->DeadEnemiesCount(), 1);

  // A single open undoes both blocks: the deck climbs the whole 3.0 back to rest instead of 1.5.
  s.bridge->OpenBridge();
  s.ctx.RunFor(0.6f);
  EXPECT_NEAR(s.DeckY(), rest, 1e-3f);
  EXPECT_FALSE(s.bridge->collidersToChange.at(0)->ActiveSelf());
}

TEST(Bridge, AnEnemyThatLeavesIsNoLongerListed) {
  BridgeScene s;
  game::enemies::EnemyController* on = s.Enemy("On");
  // Moves the enemy off the deck without killing it; the steps that follow let the bridge notice
  // that it left.
  on->transform().SetPosition(Vector3(20, 0, 3));
  s.ctx.Step(3);
  EXPECT_TRUE(s.bridge->Enemies().empty());
  s.bridge->BlockBridge();
  EXPECT_FALSE(on->IsDead());
}

// The deck is already 1.5 below its open height of -0.2 after the constructor's three steps, so
// the start state does not wait for the usual slide.
TEST(Bridge, StartsBlockedWhenAskedTo) {
  BridgeScene s(R"("startBridgeState": false)");
  EXPECT_NEAR(s.DeckY(), -0.2f - 1.5f, 1e-3f);
  EXPECT_TRUE(s.Barriers());
  s.bridge->OpenBridge();
  s.ctx.RunFor(0.6f);
  EXPECT_NEAR(s.DeckY(), -0.2f, 1e-3f);
}

struct RideCase {
  const char* name;
  bool autoCamera;
};
class ElevatorRide : public ::testing::TestWithParam<RideCase> {};

// The ride must let go of the player with the automatic camera switch on or off.
TEST_P(ElevatorRide, CarriesThePlayerAndAlwaysSetsThemFreeAtTheEnd) {
  // The override names the path "Platform" because the controller sits on that child, not on the
  // root of the template copy.
  game::player::testing::PlayerScene s(WithObjects(
      "," +
      At("Interactables/ElevatorPlatform", "Lift", {0, 0, 6},
         R"(, "overrides": [{"path": "Platform", "type": "ElevatorController", "autoGameplayCameraSwitch": )" +
             std::string(GetParam().autoCamera ? "true" : "false") + "}]")));
  tether::testing::TraceRecorder trace;
  auto* lift = s.ctx.Find("Lift/Platform")->GetComponent<ElevatorController>();
  std::vector<std::string> calls;
  lift->onMoveStart.AddListener([&] { calls.push_back("start"); });
  lift->onMoveEnd.AddListener([&] { calls.push_back("end"); });
  // Two requests in one frame: one ride.
  lift->MoveElevatorToTargetPosition();
  // With this switch off it cannot be what turns the second request down, so the ride already
  // under way has to do it.
  lift->disableToTargetPosMovingAfterFirstToTargetPosMove = false;
  lift->MoveElevatorToTargetPosition();
  s.Player().transform().SetPosition(Vector3(0, 0.3f, 6));
  // The ride is still running after 1.0 s and over by 2.2 s, so the two checks fall on either side
  // of its end.
  s.ctx.RunFor(1.0f);
  EXPECT_TRUE(lift->IsMoving());
  EXPECT_EQ(s.Player().transform().Parent(), &lift->transform()) << "rides on the platform";
  s.ctx.RunFor(1.2f);
  EXPECT_FALSE(lift->IsMoving());
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(s.Player().transform().Parent(), nullptr);
  EXPECT_NEAR(lift->transform().LocalPosition().y, 4.15f, 1e-3f);
  // The height in the world shows that the player really went up, not only that the platform did.
  EXPECT_GT(s.Position().y, 4.0f);
  EXPECT_EQ(trace.Events("ElevatorArrived").size(), 1u);
}

// The case name ends the test's name, as in Cameras/ElevatorRide.<test>/CameraStays.
INSTANTIATE_TEST_SUITE_P(Cameras, ElevatorRide,
                         ::testing::Values(RideCase{"GameplayCameraBack", true},
                                           RideCase{"CameraStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No move is requested here: placing the player on the platform is enough to start the ride.
TEST(Elevator, TheButtonRidesItOnceAndTheCompletedStateFreesThePlayer) {
  game::player::testing::PlayerScene s(
      WithObjects("," + At("Interactables/ElevatorPlatform", "Lift", {0, 0, 6})));
  auto* lift = s.ctx.Find("Lift/Platform")->GetComponent<ElevatorController>();
  int loaded = 0;
  lift->onLoadComplete.AddListener([&] { ++loaded; });
  s.Player().transform().SetPosition(Vector3(0, 0.3f, 6));
  s.ctx.RunFor(0.5f);
  ASSERT_TRUE(lift->IsMoving()) << "the platform's button starts the ride";
  ASSERT_EQ(s.Player().transform().Parent(), &lift->transform());
  // Called 0.5 s into the ride. The end height, the event and the player's release are all checked
  // at once, with no frame in between.
  lift->EnableCompleteState();
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(lift->IsMoving());
  EXPECT_EQ(s.Player().transform().Parent(), nullptr) << "a ride cut short sets the player free too";
  EXPECT_NEAR(lift->transform().LocalPosition().y, 4.15f, 1e-3f);
  EXPECT_FALSE(lift->colliderListener->gameObject().ActiveSelf());
  // Runs longer than a full ride, so a movement left over from the one cut short would show as a
  // changed height.
  s.ctx.RunFor(2.5f);
  EXPECT_NEAR(lift->transform().LocalPosition().y, 4.15f, 1e-3f);
}

}  // namespace
}  // namespace game::interactables
