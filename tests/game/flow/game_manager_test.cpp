/*
 * Drives GameManager through a level's start, win, death and revive, and checks the events,
 * windows, trace lines and stored level index that result. Most tests load a small scene through
 * the fixture, call the manager directly and raise the revive on a fake player, since the manager
 * learns of it from the player's event. Other tests cover how the manager finds its partners, and
 * what is left when they or the manager itself are destroyed. The stored level index carries over
 * from one scene load to the next, so a test that needs a fresh start has to clear it.
 */
#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "tests/game/flow/flow_test_support.h"
#include "tests/support/scene_test_context.h"
#include "toolkit/windows/windows_manager.h"

namespace game::flow {
namespace {

using platform::GameObject;
using platform::Ref;
using toolkit::windows::WindowsManager;
using namespace game::flow::testing;

// The smallest level most tests need: a manager without any of its optional managers, and a player
// for it to find.
constexpr const char* kScene =
    R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
                                              {"name": "Player", "components": [{"type": "FakePlayer"}]}]})";

struct GameManagerTest : ::testing::Test {
  // Declared before the context, so the in-memory store is in place before a scene can read
  // preferences and goes away after the context.
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};

  // A scene with a manager and a player, outside any build list (so no scene check).
  GameManager& Level() {
    // EXPECT, because ASSERT can't be used in a function that returns a value. The step that
    // follows gives the manager its first frame, by which time it has looked up the player.
    EXPECT_TRUE(ctx.LoadScene(kScene));
    ctx.Step();
    EXPECT_TRUE(GameManager::Instance);
    return *GameManager::Instance;
  }
  FakePlayer* Player() { return ctx.Find("Player")->GetComponent<FakePlayer>(); }
  // Names come in the container's child order and carry the "(Clone)" ending of instantiated
  // objects, unlike the window names in the trace.
  std::vector<std::string> Windows() {
    std::vector<std::string> names;
    for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
      names.push_back(t->gameObject().Name());
    return names;
  }
};

TEST(GameManagerLevels, SceneIndexIsTheRemainderOfTheLevelByTheSceneCount) {
  struct Case {
    int level, scenes, index;
  };
  // C++'s % keeps the sign of the level, so negative levels need a correction: -13 % 12 is -1, and
  // adding 12 gives 11. A scene count of zero or less gives index 0 instead of a division by zero.
  for (const Case& c : {Case{0, 2, 0}, Case{1, 2, 1}, Case{2, 2, 0}, Case{7, 2, 1}, Case{11, 12, 11},
                        Case{12, 12, 0}, Case{25, 12, 1}, Case{INT_MAX, 12, INT_MAX % 12}, Case{-1, 2, 1},
                        Case{-13, 12, 11}, Case{5, 0, 0}, Case{5, -3, 0}}) {
    EXPECT_EQ(GameManager::SceneIndexFor(c.level, c.scenes), c.index) << c.level << " mod " << c.scenes;
  }
}

TEST_F(GameManagerTest, CreationSetsTheFrameRateAndFindsThePlayer) {
  GameManager& gm = Level();
  EXPECT_EQ(platform::Time::TargetFrameRate(), 60);
  // The field holds the player as found; Player<FakePlayer>() gives the same object with its
  // concrete type.
  EXPECT_EQ(gm.playerController.Get(), Player());
  EXPECT_EQ(gm.Player<FakePlayer>(), Player());
  EXPECT_FALSE(gm.IsLevelStarted());
  EXPECT_FALSE(gm.IsGameOver());
  EXPECT_TRUE(gm.repeatLastLevel);
  EXPECT_TRUE(gm.isCanRevive);
}

TEST_F(GameManagerTest, ManagersAreReadFromLevelDataAsTheirInterfaces) {
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "statsManager": "Managers",
      "missionManager": "Managers", "enemyManager": "Managers", "effectManager": "Managers"}]},
    {"name": "Managers", "components": [{"type": "FakeManagers"}]}]})"));
  ctx.Step();
  GameManager& gm = *GameManager::Instance;
  auto* fake = ctx.Find("Managers")->GetComponent<FakeManagers>();
  ASSERT_NE(fake, nullptr);
  // All four fields name the same object, and each picks out its own interface from the one
  // component there.
  ASSERT_TRUE(gm.missionManager && gm.enemyManager && gm.effectManager && gm.statsManager);
  // As goes back from the interface to the concrete component.
  EXPECT_EQ(GameManager::As<FakeManagers>(gm.enemyManager), fake);

  gm.missionManager->CompleteCurrentStage();
  gm.effectManager->ActivateSlowMo({0, 0, 0});
  gm.statsManager->AddLevelMoney(5);
  // Two entries for three calls, because the fake doesn't list AddLevelMoney; the money check
  // below covers that one.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"CompleteCurrentStage", "ActivateSlowMo"}));
  EXPECT_EQ(gm.statsManager->LvlMoney(), 5);
  EXPECT_EQ(gm.enemyManager->TotalNumberOfEnemies(), 4);

  // Removing the managers' object leaves fields that read as none, not dangling pointers.
  platform::Destroy(ctx.Find("Managers"));
  ctx.Step();
  EXPECT_FALSE(gm.missionManager || gm.enemyManager || gm.effectManager || gm.statsManager);
}

TEST_F(GameManagerTest, AManagerReferenceToAnObjectWithoutOneIsAContentErrorNamingTheField) {
  // One bad reference makes the whole load fail; the field isn't just left empty.
  EXPECT_FALSE(ctx.LoadScene(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "effectManager": "Player"}]},
    {"name": "Player", "components": [{"type": "FakePlayer"}]}]})"));
  EXPECT_TRUE(platform::Log::Contains("effectManager", platform::LogLevel::Error));
  EXPECT_TRUE(platform::Log::Contains("'Player' has no component", platform::LogLevel::Error));
}

// The won / dead / revived state machine, driven by call sequences.
TEST_F(GameManagerTest, WonIsFinalDeadWaitsForARevive) {
  // Each letter of calls is one step, so a row reads as a short story: SDRW starts, dies, is
  // revived and wins, which raises four events and leaves the stored level at 1.
  struct Case {
    const char* name;
    std::string calls;  // S start, W win, D death, R revive
    std::vector<std::string> events;
    int levelAfter;
    bool gameOverAfter;
  };
  const Case cases[] = {
      {"win twice", "SWW", {"OnLevelStarted level=0", "OnLevelComplete level=0"}, 1, false},
      {"death after a win", "SWD", {"OnLevelStarted level=0", "OnLevelComplete level=0"}, 1, false},
      {"win after a death", "SDW", {"OnLevelStarted level=0", "OnGameOver level=0"}, 0, true},
      {"death twice", "SDD", {"OnLevelStarted level=0", "OnGameOver level=0"}, 0, true},
      {"win after a revive",
       "SDRW",
       {"OnLevelStarted level=0", "OnGameOver level=0", "OnPlayerRevived level=0", "OnLevelComplete level=0"},
       1,
       false},
      {"death, revive, death",
       "SDRD",
       {"OnLevelStarted level=0", "OnGameOver level=0", "OnPlayerRevived level=0", "OnGameOver level=0"},
       0,
       true},
      {"start twice", "SS", {"OnLevelStarted level=0"}, 0, false},
      {"revive does not restart the level",
       "SDRS",
       {"OnLevelStarted level=0", "OnGameOver level=0", "OnPlayerRevived level=0"},
       0,
       false},
      {"win without a start", "W", {"OnLevelComplete level=0"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A win in an earlier row leaves level 1 in the store, while every row expects to begin at
    // level 0.
    platform::Prefs::DeleteAll();
    // Loads the scene again, so each row gets a new manager with no state left from the row
    // before.
    GameManager& gm = Level();
    TraceRecorder trace;
    std::vector<std::string> raised;
    gm.OnLevelStarted.Add([&](int l) { raised.push_back("OnLevelStarted level=" + std::to_string(l)); });
    gm.OnLevelComplete.Add([&](int l) { raised.push_back("OnLevelComplete level=" + std::to_string(l)); });
    gm.OnGameOver.Add([&](int l) { raised.push_back("OnGameOver level=" + std::to_string(l)); });
    // This event carries no argument, so the handler asks for the current level to build the same
    // text as the trace.
    gm.OnPlayerRevived.Add(
        [&] { raised.push_back("OnPlayerRevived level=" + std::to_string(gm.CurrentLevel())); });
    for (char call : c.calls) {
      switch (call) {
        case 'S':
          gm.LevelStart();
          break;
        case 'W':
          gm.LevelComplete();
          break;
        case 'D':
          gm.GameOver(true);
          break;
        case 'R':
          // The revive goes through the player's event, the way the manager hears of it in a
          // level.
          Player()->Revive();
          break;
      }
    }
    EXPECT_EQ(raised, c.events);
    // "On" picks the event lines and leaves out the window lines. The handlers above build the
    // same wording, so one list checks both the events and the trace.
    EXPECT_EQ(trace.Lines("On"), c.events);
    EXPECT_EQ(GameManager::CurrentLevel(), c.levelAfter);
    EXPECT_EQ(gm.IsGameOver(), c.gameOverAfter);
  }
}

TEST_F(GameManagerTest, CompleteSubscribersSeeTheWonLevelAndTheIndexRisesRightAfter) {
  // Stored before the level is loaded, so the manager starts out at level 4.
  platform::Prefs::SetInt("currentLevel", 4);
  GameManager& gm = Level();
  int seenArgument = -1, seenStored = -1;
  gm.OnLevelComplete.Add([&](int level) {
    seenArgument = level;
    // Read inside the handler to pin down the order: subscribers run while the store still says 4,
    // and 5 is written after them.
    seenStored = GameManager::CurrentLevel();
  });
  gm.LevelComplete();
  EXPECT_EQ(seenArgument, 4);
  EXPECT_EQ(seenStored, 4);
  EXPECT_EQ(GameManager::CurrentLevel(), 5);
  EXPECT_EQ(platform::Prefs::GetInt("currentLevel"), 5);  // stored at once
}

TEST_F(GameManagerTest, ADamagedLevelIndexSaturatesInsteadOfWrapping) {
  // Adding 1 to INT_MAX would overflow a signed int, which is undefined in C++; the index stays at
  // the maximum instead.
  platform::Prefs::SetInt("currentLevel", INT_MAX);
  Level().LevelComplete();
  EXPECT_EQ(GameManager::CurrentLevel(), INT_MAX);
}

TEST_F(GameManagerTest, GameOverKeepsTheRevivePermission) {
  GameManager& gm = Level();
  gm.GameOver(false);
  EXPECT_FALSE(gm.isCanRevive);
  // Without this revive the manager would still be in game over, where a second death is ignored,
  // and the new permission could not be seen.
  Player()->Revive();
  gm.GameOver(true);
  EXPECT_TRUE(gm.isCanRevive);
}

TEST_F(GameManagerTest, EachMomentOpensItsWindowAfterClosingTheOthers) {
  GameManager& gm = Level();
  TraceRecorder trace;
  gm.LevelStart();
  // The repeated start must not open a second score window or add a trace line.
  gm.LevelStart();
  EXPECT_EQ(Windows(), (std::vector<std::string>{"NewScoreWindow(Clone)"}));
  gm.GameOver(true);
  Player()->Revive();
  // Gives closed windows time to leave the container before the names are read.
  ctx.RunFor(0.5f);
  // The revive brings the score bar back (this player leaves the game-over window open).
  EXPECT_EQ(Windows(), (std::vector<std::string>{"GameOverWindow(Clone)", "NewScoreWindow(Clone)"}));
  gm.LevelComplete();
  ctx.RunFor(0.5f);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"MissionCompleteWindow(Clone)"}));
  // Taken without a filter, so the list fixes the order across windows and events: at each moment
  // the old windows close, the new one opens, and the event line comes last. The revive closes
  // nothing, which is why the win has two windows to close.
  EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                               "WindowOpened window=NewScoreWindow",
                               "OnLevelStarted level=0",
                               "WindowClosed window=NewScoreWindow",
                               "WindowOpened window=GameOverWindow",
                               "OnGameOver level=0",
                               "WindowOpened window=NewScoreWindow",
                               "OnPlayerRevived level=0",
                               "WindowClosed window=GameOverWindow",
                               "WindowClosed window=NewScoreWindow",
                               "WindowOpened window=MissionCompleteWindow",
                               "OnLevelComplete level=0",
                           }));
}

TEST_F(GameManagerTest, RevivedSubscriptionsGoToThePlayerAndAreSkippedWithoutOne) {
  GameManager& gm = Level();
  FakePlayer* player = Player();
  // The manager has a handler of its own on this event, so the test compares with the earlier
  // count and not with zero.
  const size_t before = player->revived.Count();
  int calls = 0;
  const int id = gm.OnPlayerRevived.Add([&] { ++calls; });
  // OnPlayerRevived keeps no list itself: adding to it adds a handler to the player's own event.
  EXPECT_EQ(player->revived.Count(), before + 1);
  player->Revive();
  EXPECT_EQ(calls, 1);
  gm.OnPlayerRevived.Remove(id);
  player->Revive();
  EXPECT_EQ(calls, 1);

  // The manager's own handler leaves with the manager.
  EXPECT_TRUE(
      ctx.LoadScene(R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})"));
  ctx.Step();
  GameManager& alone = *GameManager::Instance;
  EXPECT_EQ(alone.playerController.Get(), nullptr);
  // With no player to subscribe to, Add returns 0, and Remove accepts that id without effect.
  EXPECT_EQ(alone.OnPlayerRevived.Add([&] { ++calls; }), 0);
  alone.OnPlayerRevived.Remove(0);
  alone.GameOver(true);
  EXPECT_TRUE(alone.IsGameOver());
}

TEST_F(GameManagerTest, DestroyedManagerStopsListeningToThePlayer) {
  GameObject* player = GameObject::Create("Survivor");
  auto* fake = player->AddComponent<FakePlayer>();
  // Keeps the player through scene loads, so it outlives the manager and its handler count can be
  // read afterwards.
  platform::DontDestroyOnLoad(player);
  EXPECT_TRUE(
      ctx.LoadScene(R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})"));
  ctx.Step();
  // The one handler is the manager's own, which also shows that it found a player from outside its
  // scene.
  EXPECT_EQ(fake->revived.Count(), 1u);
  EXPECT_TRUE(ctx.LoadScene(R"({"objects": []})"));
  // Unloading the manager's scene takes the handler away; otherwise the next Revive would call
  // into a destroyed object.
  EXPECT_EQ(fake->revived.Count(), 0u);
  fake->Revive();  // no manager left to reach
}

TEST_F(GameManagerTest, PlayerMadeAfterTheManagerIsFoundBeforeTheFirstFrame) {
  // No step after Spawn, so the manager exists but hasn't had a frame when the player is made.
  ctx.Spawn(R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})");
  GameObject::Create("Late")->AddComponent<FakePlayer>();
  ctx.Step();
  EXPECT_NE(GameManager::Instance->playerController.Get(), nullptr);
}

TEST_F(GameManagerTest, SceneSingletonIsTheLastCreated) {
  ctx.Spawn(R"({"objects": [{"name": "First", "components": [{"type": "GameManager"}]}]})");
  GameManager* first = GameManager::Instance.Get();
  ctx.Spawn(R"({"objects": [{"name": "Second", "components": [{"type": "GameManager"}]}]})");
  EXPECT_NE(GameManager::Instance.Get(), first);
  EXPECT_EQ(GameManager::Instance->gameObject().Name(), "Second");
  // Destroys on the spot, so Instance can be checked without running a frame.
  platform::DestroyImmediate(&GameManager::Instance->gameObject());
  EXPECT_FALSE(GameManager::Instance);  // a destroyed instance reads as none; nothing falls back
}

TEST_F(GameManagerTest, LoadingWithoutABuildListIsRefusedWithAMessage) {
  // The error is expected here, so it is kept out of the test output; the log still records it for
  // the check below.
  platform::Log::SetEcho(false);
  GameManager& gm = Level();
  gm.LoadCurrentLevel();
  EXPECT_TRUE(platform::Log::Contains("the build has no scenes", platform::LogLevel::Error));
  // A load that had been queued in spite of the error would replace the manager during this frame.
  ctx.Step();
  EXPECT_EQ(GameManager::Instance.Get(), &gm);
}

TEST_F(GameManagerTest, TutorialFlagReadsTheStoredValue) {
  // With nothing stored the flag reads as false.
  EXPECT_FALSE(GameManager::IsTutorialComplete());
  platform::Prefs::SetInt("Tutor", 1);
  EXPECT_TRUE(GameManager::IsTutorialComplete());
}

}  // namespace
}  // namespace game::flow
