// The stored level index picks the scene; a win moves on to the next one through the restart button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_manager.h"
#include "game/flow/restart_button.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/game/flow/flow_test_support.h"
#include "tests/support/scene_test_context.h"
#include "toolkit/windows/windows_manager.h"

namespace game::flow {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::SceneManager;
using toolkit::windows::WindowsManager;
using namespace game::flow::testing;

// prefs is declared before ctx, so it is in place before the engine context is built and outlives
// it. Members are destroyed in the reverse order, so keep this sequence.
struct LevelProgressionTest : ::testing::Test {
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  // Build indices reported by OnSceneLoaded, in load order, since the last clear. Most checks
  // compare the whole list, so an extra reload fails a test as surely as a missing one.
  std::vector<int> loads;

  LevelProgressionTest() {
    Scenes().OnSceneLoaded.Add([this](int index) { loads.push_back(index); });
  }
  SceneManager& Scenes() { return ctx.engine().Service<SceneManager>(); }
  // The shipped level scenes, repeated to `count` entries.
  void UseBuild(int count) {
    // Even entries open "Level 1" and odd ones "Level 2". With two entries the object name alone
    // tells which index is open; with twelve the files repeat and only ActiveSceneIndex tells them
    // apart.
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
      list.push_back(i % 2 == 0 ? "scenes/fixtures/FlowLevel1.json" : "scenes/fixtures/FlowLevel2.json");
    Scenes().SetBuildList(list);
  }
  // Loads a scene as the engine does at start-up, then lets the first frames run.
  void StartAt(int buildIndex, int frames = 3) {
    // This load is the test's own, so the record is cleared after it and holds just what the game
    // loads by itself. A failed ASSERT here returns from the helper, not from the calling test.
    ASSERT_TRUE(Scenes().LoadSceneNow(buildIndex));
    loads.clear();
    ctx.Step(frames);
  }
  // Clicks the restart button of the top window, a frame after it opened (buttons listen from Start).
  void ClickRestart() {
    ctx.Step();
    auto* container = WindowsManager::Instance()->windowsContainer.Get();
    ASSERT_GT(container->ChildCount(), 0);
    // The window opened last is the last child of the container, so it is taken as the top one.
    // The count check above keeps the index from becoming -1.
    GameObject& top = container->GetChild(container->ChildCount() - 1)->gameObject();
    auto* restart = top.GetComponentInChildren<RestartButton>();
    ASSERT_NE(restart, nullptr) << top.Name();
    ASSERT_TRUE(restart->startButton);
    EXPECT_TRUE(restart->startButton->Click());
  }
};

// The scene index is the stored level modulo the build size: 12 % 12 = 0, 13 % 12 = 1, 3 % 2 = 1,
// 4 % 2 = 0. Each case starts in a different scene from the expected one, so a load has to happen.
TEST_F(LevelProgressionTest, TheStoredLevelPicksTheSceneByTheRemainder) {
  struct Case {
    int scenes, level, startScene, expectedScene;
  };
  for (const Case& c : {Case{12, 12, 5, 0}, Case{12, 13, 0, 1}, Case{2, 3, 0, 1}, Case{2, 4, 1, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.scenes) + " scenes");
    UseBuild(c.scenes);
    GameManager::SetCurrentLevel(c.level);
    StartAt(c.startScene);
    EXPECT_EQ(loads, std::vector<int>{c.expectedScene});  // one load, and none after it
    EXPECT_EQ(Scenes().ActiveSceneIndex(), c.expectedScene);
    EXPECT_EQ(GameManager::Instance->LevelCount(), c.scenes);
  }
}

TEST_F(LevelProgressionTest, ASceneThatIsAlreadyRightIsNotReloaded) {
  UseBuild(2);
  // 7 % 2 = 1, the scene that StartAt opens, so there is no reason to load.
  GameManager::SetCurrentLevel(7);
  StartAt(1, 10);
  EXPECT_TRUE(loads.empty());
  // The Ref turns false once its object is destroyed. A reload would replace the manager, so a
  // live Ref after ten more frames shows the scene stayed even if no load had been recorded.
  Ref<GameManager> manager(GameManager::Instance.Get());
  ctx.Step(10);
  EXPECT_TRUE(manager);
  EXPECT_EQ(GameManager::Instance.Get(), manager.Get());
  EXPECT_EQ(ctx.Find("Level 2") != nullptr, true);
}

TEST_F(LevelProgressionTest, AWonLevelMovesOnToTheNextSceneAndWrapsAfterTheLast) {
  UseBuild(2);
  StartAt(0);
  ASSERT_NE(ctx.Find("Level 1"), nullptr);
  GameManager::Instance->LevelStart();
  // Completing the level raises the stored level from 0 to 1 at once, while the old scene stays
  // open. The scene change waits for the button.
  GameManager::Instance->LevelComplete();
  EXPECT_EQ(GameManager::CurrentLevel(), 1);
  ctx.Step(5);
  EXPECT_TRUE(loads.empty());  // winning alone loads nothing

  ClickRestart();  // the victory window's button
  ctx.Step();
  EXPECT_EQ(loads, std::vector<int>{1});
  EXPECT_NE(ctx.Find("Level 2"), nullptr);
  // A second gives the closing window time to leave the container, and also shows that the new
  // scene, already matching level 1, does not load again.
  ctx.RunFor(1.0f);
  EXPECT_EQ(WindowsManager::Instance()->windowsContainer->ChildCount(), 0);  // closed on restart
  EXPECT_EQ(loads, std::vector<int>{1});

  GameManager::Instance->LevelStart();
  GameManager::Instance->LevelComplete();
  ClickRestart();
  ctx.Step(3);
  // The list was not cleared after the first win, so it holds both moves: level 1 gave index 1,
  // then level 2 gave 2 % 2 = 0.
  EXPECT_EQ(loads, (std::vector<int>{1, 0}));
  EXPECT_EQ(GameManager::CurrentLevel(), 2);
  EXPECT_NE(ctx.Find("Level 1"), nullptr);
}

TEST_F(LevelProgressionTest, AFreePlaySceneOutsideTheBuildStaysWhateverTheStoredLevel) {
  UseBuild(2);
  GameManager::SetCurrentLevel(1);
  // Loading by file path bypasses the build list, so the active scene has no build index. Stored
  // level 1 would otherwise call for index 1, which makes the empty load list meaningful.
  ASSERT_TRUE(Scenes().LoadSceneFileNow("scenes/fixtures/FlowLevel1.json"));
  loads.clear();
  ctx.Step(5);
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(Scenes().ActiveSceneIndex(), SceneManager::kNotInBuild);
  EXPECT_TRUE(GameManager::IsFreePlay());
  EXPECT_NE(ctx.Find("Level 1"), nullptr);
  // Leaving free play goes to the stored level.
  GameManager::Instance->LoadCurrentLevel();
  ctx.Step();
  EXPECT_EQ(loads, std::vector<int>{1});
  EXPECT_FALSE(GameManager::IsFreePlay());
}

TEST_F(LevelProgressionTest, RestartAfterADeathReloadsTheSameLevel) {
  UseBuild(2);
  GameManager::SetCurrentLevel(1);
  StartAt(1);
  // Kept to show that the restart really destroys the old manager. After the reload the test has
  // to go through GameManager::Instance again, as the earlier object is gone.
  Ref<GameManager> before(GameManager::Instance.Get());
  GameManager::Instance->LevelStart();
  GameManager::Instance->GameOver(true);
  ClickRestart();  // the game-over window's button
  ctx.Step();
  // Game over leaves the stored level at 1, so the restart picks 1 % 2 = 1 again. StartAt cleared
  // its own load, so this entry is the restart's.
  EXPECT_EQ(loads, std::vector<int>{1});
  EXPECT_FALSE(before);
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_FALSE(GameManager::Instance->IsGameOver());  // a fresh attempt
  EXPECT_FALSE(GameManager::Instance->IsLevelStarted());
  EXPECT_EQ(GameManager::CurrentLevel(), 1);
}

TEST_F(LevelProgressionTest, ShippedWindowsCarryALabelAndAWiredRestartButton) {
  UseBuild(2);
  StartAt(0);
  for (const char* name : {"NewScoreWindow", "MissionCompleteWindow", "GameOverWindow"}) {
    SCOPED_TRACE(name);
    // The three windows are created in turn without closing the earlier ones, so each check
    // searches from its own window and not from the container.
    auto* window = WindowsManager::Create<toolkit::windows::WindowController>(name);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->canvasGroup);
    EXPECT_TRUE(window->rectTransform);
    EXPECT_GT(window->animationTime, 0);
    auto* restart = window->GetComponentInChildren<RestartButton>();
    ASSERT_NE(restart, nullptr);
    ASSERT_TRUE(restart->startButton);
    // The wired button must sit inside this very window instance; a reference leading elsewhere
    // would pass the null check but leave the visible button without effect.
    EXPECT_TRUE(restart->startButton->gameObject().transform().IsChildOf(window->gameObject().transform()));
    EXPECT_NE(window->GetComponentInChildren<platform::Text>(), nullptr);
  }
}

}  // namespace
}  // namespace game::flow
