// A room blocks its bridges when the player first comes in and opens them on the last death; rooms with no
// living enemy on entry never block.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/enemies/enemy_controller.h"
#include "game/level/level_types.h"
#include "game/level/room_description.h"
#include "platform/core/transform.h"
#include "tests/game/interactables/interactables_test_support.h"
#include "tests/game/player/player_test_scene.h"
#include "tests/support/trace_recorder.h"

namespace game::level {
namespace {

using game::interactables::testing::At;
using platform::Vector3;

// Each test builds a room with two bridges through RoomScene, moves the player into the entry
// trigger with Enter, kills enemies by hand and compares the bridge lines in the trace with
// kBlocked or kOpened. The trace keeps its lines from the load of the scene on, so every check
// sees the whole history of both bridges. Blocking depends on who is alive at the moment of entry,
// which is why the kills and the randomizer draw are placed before or after Enter.
constexpr Vector3 kInside{0, 0, 12};

// A room at z = 12 with the given enemies (children JSON, each starting with a comma) and two bridges.
struct RoomScene {
  // The children string is pasted in right after the EntryTrigger object, inside the still open
  // children array. That is why each enemy brings its own leading comma, and why an empty string
  // still gives valid JSON.
  explicit RoomScene(const std::string& children) {
    game::level::RegisterTypes();
    scene.emplace(game::interactables::testing::WithObjects(
        "," + At("Interactables/Bridge", "Bridge A", {-6, 0, 12}) + "," +
        At("Interactables/Bridge", "Bridge B", {6, 0, 12}) +
        R"(, {"name": "Room", "position": [0, 0, 12], "components": [{"type": "RoomDescription",
              "roomBridges": ["Bridge A", "Bridge B"], "colliderListeners": ["Room/EntryTrigger"]}],
             "children": [{"name": "EntryTrigger", "position": [0, 1, 0], "components": [
                 {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}, {"type": "ColliderListener"}]})" +
        children + "]}"));
    room = scene->ctx.Find("Room")->GetComponent<RoomDescription>();
    scene->ctx.Step(2);
  }
  game::enemies::EnemyController* Enemy(const std::string& path) {
    return scene->ctx.Find("Room/" + path)->GetComponent<game::enemies::EnemyController>();
  }
  // The trigger is 4 by 2 by 4 around the room's centre, so in depth it spans z 10 to 14 and
  // kInside lies in the middle of it. Setting the position does not run the room's logic; the
  // steps do.
  void Enter() {
    scene->player->transform().SetPosition(kInside);
    scene->ctx.Step(3);
  }
  void Wait(float seconds) { scene->ctx.RunFor(seconds); }
  std::vector<std::string> Bridges() const { return trace.Lines("Bridge"); }
  tether::testing::SceneTestContext& ctx() { return scene->ctx; }

  // Declared before the scene, so it already records while the scene loads and is destroyed after
  // it.
  tether::testing::TraceRecorder trace;
  std::optional<game::player::testing::PlayerScene> scene;
  RoomDescription* room = nullptr;
};

// The enemies stand in a row 1.5 apart: x is -1.5, 0 and 1.5 for n = 3. All are 4 ahead of the
// room's centre, outside the entry trigger.
std::string Enemies(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "," + At("Enemies/Enemy", "E" + std::to_string(i + 1), {-1.5f + 1.5f * i, 0, 4});
  return out;
}

const std::vector<std::string> kBlocked{"BridgeBlocked bridge=Bridge A", "BridgeBlocked bridge=Bridge B"};
// Holds the blocking lines as well, because the trace is not cleared between entry and the last
// death.
const std::vector<std::string> kOpened{"BridgeBlocked bridge=Bridge A", "BridgeBlocked bridge=Bridge B",
                                       "BridgeOpened bridge=Bridge A", "BridgeOpened bridge=Bridge B"};

TEST(RoomDescription, BlocksOnEntryOnceAndOpensOnTheThirdOfThreeDeaths) {
  RoomScene s(Enemies(3));
  EXPECT_TRUE(s.Bridges().empty());
  s.Enter();
  EXPECT_TRUE(s.room->WasActivated());
  EXPECT_EQ(s.Bridges(), kBlocked);
  // The origin lies outside the trigger, so the next Enter is a real second entry and not a stay.
  s.scene->player->transform().SetPosition({0, 0, 0});
  s.ctx().Step(3);
  s.Enter();
  EXPECT_EQ(s.Bridges(), kBlocked) << "entering again blocks nothing";

  s.Enemy("E1")->KillEnemy();
  s.Enemy("E2")->KillEnemy();
  s.Wait(2.5f);
  EXPECT_EQ(s.room->EnemiesKilled(), 2);
  EXPECT_EQ(s.Bridges(), kBlocked);
  s.Enemy("E3")->KillEnemy();
  // Checked without a step in between: the last death opens the bridges within the KillEnemy call.
  EXPECT_EQ(s.Bridges(), kOpened);
  EXPECT_FALSE(s.room->IsBlocking());
}

TEST(RoomDescription, StaysClosedWhileAnEnemyLives) {
  RoomScene s(Enemies(2));
  s.Enter();
  s.Enemy("E1")->KillEnemy();
  // Ten seconds with one of two enemies alive show that time alone does not open the bridges.
  s.Wait(10);
  EXPECT_EQ(s.Bridges(), kBlocked);
  EXPECT_TRUE(s.room->IsBlocking());
}

TEST(RoomDescription, NeverLocksThePlayerInWithoutLivingEnemies) {
  {
    SCOPED_TRACE("no enemies at all");
    RoomScene s("");
    s.Enter();
    EXPECT_TRUE(s.room->WasActivated());
    EXPECT_TRUE(s.Bridges().empty());
  }
  {
    SCOPED_TRACE("cleared from outside before the player came in");
    RoomScene s(Enemies(2));
    s.Enemy("E1")->KillEnemy();
    s.Enemy("E2")->KillEnemy();
    s.Wait(0.5f);
    s.Enter();
    EXPECT_TRUE(s.Bridges().empty());
    EXPECT_FALSE(s.room->IsBlocking());
  }
}

TEST(RoomDescription, CountsOnlyTheEnemiesARandomizerLeftOn) {
  // The randomizer below the room switches its guard off before the first frame (the empty child always
  // wins the draw): two enemies count, not three.
  RoomScene s(Enemies(2) + R"(, {"name": "Variant", "components": [{"type": "ChildRandomizer", "childs": [
        {"m_childObj": "Room/Variant/Nothing", "chanceOfSpawning": 5},
        {"m_childObj": "Room/Variant/Guard", "chanceOfSpawning": 0}]}],
      "children": [{"name": "Nothing"}, )" +
              At("Enemies/Enemy", "Guard", {3, 0, 4}) + "]}");
  EXPECT_FALSE(s.ctx().engine().Find("Room/Variant/Guard"));
  s.Enter();
  EXPECT_EQ(s.room->EnemyCount(), 2);
  s.Enemy("E1")->KillEnemy();
  // If the guard were counted, one of three enemies would still be missing here and the bridges
  // would stay blocked.
  s.Enemy("E2")->KillEnemy();
  s.Wait(2.5f);
  EXPECT_EQ(s.Bridges(), kOpened);
}

}  // namespace
}  // namespace game::level
