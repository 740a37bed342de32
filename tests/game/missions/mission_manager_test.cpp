// The mission's stage flow in the three-stage test scene: windows between stages, the stored stage index
// across restarts, low-detail versions, fades, and what a win resets.
#include "game/missions/mission_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/effects/effect_manager.h"
#include "game/flow/game_manager.h"
#include "game/input/joystick_window.h"
#include "game/missions/mission_stage.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "tests/game/missions/missions_test_support.h"
#include "tests/support/scene_test_context.h"
#include "toolkit/windows/windows_manager.h"

namespace game::missions {
namespace {

using game::flow::GameManager;
using game::player::PlayerController;
using platform::Prefs;
using platform::Vector3;
using toolkit::windows::WindowController;
using toolkit::windows::WindowsManager;
using namespace game::missions::testing;

// The tests run a three-stage level and check how the stored stage index, the windows, the
// playgrounds and the player move together. Start loads the scene from the build list, CloseWindow
// lets the level go on, and a stage ends by walking into its exit or by a direct call. Completing
// a stage stores the next index, Restart loads the scene again and resumes from that index, and a
// win puts it back to zero. Much of the flow waits for a window to close, so the order of
// completing, closing and checking matters in every test.
constexpr const char* kKillsKey = "MissionStagesKills";

struct MissionManagerTest : ::testing::Test {
  // Declared first so that it outlives the context. Its store is also the one that the on-disk
  // test switches back to.
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  TraceRecorder trace;

  // The window templates are set up before any scene is loaded. A derived fixture passes false to
  // leave them out. The build list holds a single scene, so index 0 in Start is the three-stage
  // level.
  explicit MissionManagerTest(bool withWindows = true) {
    if (withWindows) AddMissionWindows();
    Scenes().SetBuildList({kThreeStageScene});
  }
  platform::SceneManager& Scenes() { return ctx.engine().Service<platform::SceneManager>(); }
  // A failed ASSERT in a helper leaves just the helper, not the test that called it. The steps
  // give the loaded objects their first frames before the mission is looked up.
  void Start() {
    ASSERT_TRUE(Scenes().LoadSceneNow(0));
    ctx.Step(2);
    ASSERT_NE(Mission(), nullptr);
  }
  // The restart button's way: load the scene of the stored level at the end of the frame.
  void Restart() {
    GameManager::Instance->LoadCurrentLevel();
    ctx.Step(3);
  }
  // Asked for on each use, since a restart replaces the manager and an older pointer would refer
  // to the previous scene.
  MissionManager* Mission() { return MissionManager::OfLevel(); }
  PlayerController* Player() { return GameManager::Instance->Player<PlayerController>(); }
  // A missing key and a stored 0 both read as 0, so neither can be told from the other here.
  static int Stored() { return Prefs::GetInt(MissionManager::MissionStageIndexKey, 0); }
  // A window that is closing can still be a child of the container, so it is passed over; without
  // that check a window just closed would count as open.
  WindowController* OpenWindow(const std::string& name) {
    for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
      if (auto* w = t->gameObject().GetComponent<WindowController>();
          w && w->WindowName() == name && !w->IsClosing())
        return w;
    return nullptr;
  }
  // Fails if the window is not open, so each call also checks that the flow has reached that
  // window. The ten steps let whatever waits for the closing happen before the caller goes on.
  void CloseWindow(const std::string& name) {
    WindowController* w = OpenWindow(name);
    ASSERT_NE(w, nullptr) << name << " is not open";
    w->CloseWindow();
    ctx.Step(10);
  }
  // The player walks into the exit trigger of the current stage.
  void WalkIntoExit() {
    MissionStage* stage = Mission()->CurrentMissionStage();
    ASSERT_NE(stage, nullptr);
    // The exit is the first child of the playground. A completed stage switches it off, so an
    // inactive one means that the test is at the wrong stage.
    platform::GameObject* exit = stage->playground->GetChild(0)->gameObject().ActiveSelf()
                                     ? &stage->playground->GetChild(0)->gameObject()
                                     : nullptr;
    ASSERT_NE(exit, nullptr) << "the exit of the current stage is switched off";
    Player()->TeleportPlayerTo(exit->transform().Position() - Vector3{0, 1, 0});
    ctx.Step(3);
  }
  // Returns indexes, not a count, so a check also tells which playground is live. Activity is
  // judged through the parents, since a switched-off parent hides the playground too.
  std::vector<int> ActivePlaygrounds() {
    std::vector<int> active;
    for (size_t i = 0; i < Mission()->missionStages.size(); ++i)
      if (Mission()->missionStages[i]->playground->gameObject().ActiveInHierarchy())
        active.push_back(static_cast<int>(i));
    return active;
  }
  bool JoystickShown() { return Player()->GetJoystickWindow()->gameObject().ActiveSelf(); }
  // Keeps the lines that begin with one of the names, in their recorded order. "Stage" takes both
  // StageStarted and StageCompleted, and "Test" takes the event that a test emits itself. The
  // break keeps a line from being added twice.
  std::vector<std::string> Flow() {
    std::vector<std::string> out;
    for (const std::string& line : trace.Lines())
      for (const char* name : {"Stage", "OnLevel", "MissionComplete", "WindowOpened", "Test"})
        if (line.rfind(name, 0) == 0) {
          out.push_back(line);
          break;
        }
    return out;
  }
};

TEST_F(MissionManagerTest, AThreeStageRunStoresOneTwoThreeThenWinsAndStoresZero) {
  Start();
  MissionManager& mission = *Mission();
  EXPECT_EQ(mission.TotalStages(), 3);  // the inactive stage is not one
  int storedAtWin = -1;
  // Reads the stored index in the very moment of the win. After the walk into the last exit it is
  // already back to 0, so the value 3 could not be seen from outside.
  const int sink = platform::Trace::AddSink([&](const platform::TraceRecord& r) {
    if (r.event == "OnLevelComplete") storedAtWin = Stored();
  });
  // Emitted as a trace line so that the callback's place among the other events shows up in Flow,
  // together with the index stored by then.
  mission.OnStageComplete.Add([] { platform::Trace::Emit("TestStageComplete", {{"stored", Stored()}}); });

  // Behind the start window nothing has started and the joystick is hidden.
  EXPECT_NE(OpenWindow("NewMissionStartWindow"), nullptr);
  EXPECT_FALSE(JoystickShown());
  EXPECT_FALSE(GameManager::Instance->IsLevelStarted());
  EXPECT_EQ(ActivePlaygrounds(), std::vector<int>{0});
  CloseWindow("NewMissionStartWindow");
  EXPECT_TRUE(JoystickShown());
  EXPECT_TRUE(mission.missionStages[0]->IsStageStarted());

  std::vector<int> stored;
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    // Read before the walk, because completing the stage makes the next one current.
    const Vector3 exitPos = mission.CurrentMissionStage()->playground->GetChild(0)->Position();
    WalkIntoExit();
    stored.push_back(Stored());
    if (stage < 2) {
      // A plain change leaves the player where it walked and shows only the next playground.
      EXPECT_NEAR(Player()->transform().Position().z, exitPos.z, 0.5f);
      EXPECT_EQ(ActivePlaygrounds(), std::vector<int>{stage + 1});
      // The joystick stays hidden until the stage window is closed, and the next stage starts
      // after that as well.
      EXPECT_FALSE(JoystickShown());
      CloseWindow("MissionStageCompleteWindow");
      EXPECT_TRUE(JoystickShown());
    }
  }
  // The sink writes to a local variable by reference, so it has to be removed before the test
  // returns.
  platform::Trace::RemoveSink(sink);
  // The last entry is 0 and not 3: the third completion wins the level, and the win resets the
  // index before the walk returns.
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(storedAtWin, 3);
  EXPECT_EQ(GameManager::CurrentLevel(), 1);
  // The order is part of the check. The first stage starts before the level does, the new index is
  // stored before the stage callback runs, and for the last stage the whole win comes before that
  // callback, which therefore sees 0.
  EXPECT_EQ(Flow(), (std::vector<std::string>{
                        "WindowOpened window=JoystickWindow",
                        "WindowOpened window=NewMissionStartWindow",
                        "StageStarted level=0 stage=0",
                        "WindowOpened window=NewScoreWindow",
                        "OnLevelStarted level=0",
                        "StageCompleted level=0 stage=0",
                        "WindowOpened window=MissionStageCompleteWindow",
                        "TestStageComplete stored=1",
                        "StageStarted level=0 stage=1",
                        "StageCompleted level=0 stage=1",
                        "WindowOpened window=MissionStageCompleteWindow",
                        "TestStageComplete stored=2",
                        "StageStarted level=0 stage=2",
                        "StageCompleted level=0 stage=2",
                        "WindowOpened window=MissionCompleteWindow",
                        "OnLevelComplete level=0",
                        "MissionComplete level=0 stars=0",
                        "TestStageComplete stored=0",
                    }));
}

TEST_F(MissionManagerTest, ARestartAfterADeathInStageTwoResumesAtItsCheckPoint) {
  Start();
  CloseWindow("NewMissionStartWindow");
  Mission()->CompleteCurrentStage();
  CloseWindow("MissionStageCompleteWindow");
  // Moves the player past the check point at z = 20, so that a return to it can be told from
  // staying in place.
  Player()->TeleportPlayerTo({3, 0, 30});
  ctx.Step();
  GameManager::Instance->GameOver(true);
  // Cleared so that the checks below see just the events of the restart.
  trace.Clear();
  Restart();

  EXPECT_EQ(Stored(), 1);
  // With a stored stage above 0 the start window is left out and the level starts by itself.
  EXPECT_EQ(OpenWindow("NewMissionStartWindow"), nullptr);
  EXPECT_TRUE(GameManager::Instance->IsLevelStarted());
  EXPECT_EQ(trace.Lines("OnLevelStarted"), std::vector<std::string>{"OnLevelStarted level=0"});
  EXPECT_EQ(trace.Lines("StageStarted"), std::vector<std::string>{"StageStarted level=0 stage=1"});
  const Vector3 p = Player()->transform().Position();
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.z, 20, 1e-3);
  // Stage 1's exit took its completed state; only stage 2's playground is live.
  EXPECT_FALSE(Mission()->missionStages[0]->playground->GetChild(0)->gameObject().ActiveSelf());
  EXPECT_EQ(ActivePlaygrounds(), std::vector<int>{1});
  EXPECT_TRUE(Mission()->missionStages[1]->IsStageStarted());
  // Play goes on from there.
  WalkIntoExit();
  EXPECT_EQ(Stored(), 2);
}

TEST_F(MissionManagerTest, StageProgressIsOnDiskAtOnceSoAKilledProcessResumes) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto path =
      std::filesystem::temp_directory_path() / ("tether_mission_prefs_" + std::to_string(getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  {
    platform::FilePrefsStore store(path / "prefs.json");
    Prefs::SetStore(&store);
    Start();
    CloseWindow("NewMissionStartWindow");
    Mission()->CompleteCurrentStage();
    // Switched back before the block ends, because the preferences hold a pointer to a store that
    // is destroyed there.
    Prefs::SetStore(&prefs.store);
    // The process dies here: nothing else is written.
  }
  // A second store on the same file knows just what was written to disk, so the 1 read below
  // proves that completing the stage saved it without a further call.
  platform::FilePrefsStore reopened(path / "prefs.json");
  Prefs::SetStore(&reopened);
  EXPECT_EQ(Stored(), 1);
  Restart();
  EXPECT_EQ(OpenWindow("NewMissionStartWindow"), nullptr);
  EXPECT_NEAR(Player()->transform().Position().z, 20, 1e-3);
  // The preferences must let go of this store before it is destroyed at the end of the test.
  Prefs::SetStore(&prefs.store);
  std::filesystem::remove_all(path);
}

TEST_F(MissionManagerTest, CompletingTheStageTwiceAdvancesOnce) {
  Start();
  CloseWindow("NewMissionStartWindow");
  // Two triggers entered in one frame.
  Mission()->CompleteCurrentStage();
  Mission()->CompleteCurrentStage();
  // The finished stage is also completed directly, past the manager, and must stay without effect
  // too.
  Mission()->missionStages[0]->CompleteStage();
  EXPECT_EQ(Stored(), 1);
  EXPECT_FALSE(Mission()->missionStages[1]->IsStageComplete());
  EXPECT_EQ(trace.Lines("StageCompleted").size(), 1u);
  // Once the window is closed the second stage is running, and the same call counts again: the
  // index goes from 1 to 2.
  CloseWindow("MissionStageCompleteWindow");
  Mission()->CompleteCurrentStage();
  EXPECT_EQ(Stored(), 2);
}

TEST_F(MissionManagerTest, LeftShiftCompletesTheCurrentStage) {
  Start();
  CloseWindow("NewMissionStartWindow");
  auto& input = ctx.engine().Service<platform::InputSystem>();
  input.Enqueue(platform::KeyEvent(platform::KeyCode::LeftShift, true));
  // The key event waits in the queue until a step handles it.
  ctx.Step();
  EXPECT_EQ(Stored(), 1);
  EXPECT_TRUE(Mission()->missionStages[0]->IsStageComplete());
  ctx.Step(5);  // held, not pressed again
  EXPECT_EQ(Stored(), 1);
}

TEST_F(MissionManagerTest, AStoredIndexThatNamesNoStageStartsAfresh) {
  // Valid indexes are 0 to 2, so 3 is the first one past the end. The lowest int is written as a
  // subtraction because 2147483648 does not fit an int before the minus is applied.
  for (int bad : {3, 7, -1, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(bad);
    Prefs::SetInt(MissionManager::MissionStageIndexKey, bad);
    // Log and trace are emptied for each value, since the loop runs in one fixture and older lines
    // would satisfy the checks.
    platform::Log::Clear();
    trace.Clear();
    Start();
    // The bad value is replaced in the preferences as well, so the next load does not meet it
    // again.
    EXPECT_EQ(Stored(), 0);
    EXPECT_NE(OpenWindow("NewMissionStartWindow"), nullptr);
    EXPECT_FALSE(GameManager::Instance->IsLevelStarted());
    EXPECT_EQ(ActivePlaygrounds(), std::vector<int>{0});
    bool reported = false;
    // A report counts if a single line names both the key and the bad value.
    for (const auto& line : platform::Log::Lines())
      reported |= line.text.find("levelStageIndex") != std::string::npos &&
                  line.text.find(std::to_string(bad)) != std::string::npos;
    EXPECT_TRUE(reported);
    CloseWindow("NewMissionStartWindow");
    EXPECT_EQ(trace.Lines("StageStarted"), std::vector<std::string>{"StageStarted level=0 stage=0"});
  }
}

TEST_F(MissionManagerTest, ALevelWithoutStagesStartsAndIgnoresStageCalls) {
  // An index of 2 names no stage in a level that has none, so the load sets it back to 0.
  Prefs::SetInt(MissionManager::MissionStageIndexKey, 2);
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "missionManager": "Mission"}]},
      {"name": "Mission", "components": [{"type": "MissionManager", "updateLods": true}]}]})"));
  ctx.Step(2);
  EXPECT_EQ(Stored(), 0);
  ASSERT_NE(Mission(), nullptr);
  // With no current stage this call has to do nothing; the level still starts when its window is
  // closed.
  Mission()->CompleteCurrentStage();
  CloseWindow("NewMissionStartWindow");
  EXPECT_TRUE(GameManager::Instance->IsLevelStarted());
  EXPECT_EQ(Mission()->CurrentMissionStage(), nullptr);
}

TEST_F(MissionManagerTest, AWinByTheFinishElevatorResetsProgressAndTheNextLevelStartsAtStageZero) {
  Start();
  CloseWindow("NewMissionStartWindow");
  Mission()->CompleteCurrentStage();
  CloseWindow("MissionStageCompleteWindow");
  // Set by hand, so the reset on a win is checked without any kills in the scene.
  Prefs::SetInt(kKillsKey, 4);
  ASSERT_EQ(Stored(), 1);

  // Refused during a game over: nothing is reset.
  Player()->KillPlayer(true);
  ASSERT_TRUE(GameManager::Instance->IsGameOver());
  GameManager::Instance->LevelComplete();
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(Prefs::GetInt(kKillsKey, -1), 4);
  // Reviving ends the game over. Without it the next LevelComplete would be refused like the one
  // above.
  Player()->RevivePlayer();
  ASSERT_FALSE(GameManager::Instance->IsGameOver());

  trace.Clear();
  // The level is won from the second stage, so the reset does not depend on finishing all of them.
  GameManager::Instance->LevelComplete();  // the elevator reached the top
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(Prefs::GetInt(kKillsKey, -1), 0);
  EXPECT_EQ(trace.Lines("MissionComplete"), std::vector<std::string>{"MissionComplete level=0 stars=0"});
  EXPECT_EQ(GameManager::CurrentLevel(), 1);

  Restart();  // the victory window's button
  EXPECT_NE(OpenWindow("NewMissionStartWindow"), nullptr);
  EXPECT_FALSE(GameManager::Instance->IsLevelStarted());
  EXPECT_NEAR(Player()->transform().Position().z, 0, 1e-3);
  CloseWindow("NewMissionStartWindow");
  // The level number has gone up to 1 although the same scene is loaded, as it is the only one in
  // the build list.
  EXPECT_EQ(trace.Lines("StageStarted"), std::vector<std::string>{"StageStarted level=1 stage=0"});
}

TEST_F(MissionManagerTest, TheLastStageRefusedDuringAGameOverKeepsItForTheRestart) {
  // Stored before the scene is loaded, so the level resumes directly in its last stage.
  Prefs::SetInt(MissionManager::MissionStageIndexKey, 2);
  Start();
  GameManager::Instance->GameOver(true);
  Mission()->CompleteCurrentStage();
  EXPECT_FALSE(GameManager::Instance->IsLevelComplete());
  // The refused win leaves 2 in place. A stored 3 would name no stage, and the restart would begin
  // afresh.
  EXPECT_EQ(Stored(), 2);
  Restart();
  // The check points lie 20 apart, at z 0, 20 and 40, so 40 is that of the third stage.
  EXPECT_NEAR(Player()->transform().Position().z, 40, 1e-3);
}

TEST_F(MissionManagerTest, AFadedChangeMovesThePlayerWhileTheScreenIsDark) {
  Start();
  Mission()->enableFadeEffect = true;
  CloseWindow("NewMissionStartWindow");
  platform::CanvasGroup* fade = WindowsManager::Instance()->fadeGroup.Get();
  ASSERT_NE(fade, nullptr);
  // Starts below any valid alpha, so a negative value means that the player has not been moved
  // yet. The loop below uses it as its stop condition.
  float alphaWhenMoved = -1;
  int playgroundsWhenMoved = -1;
  const Vector3 start = Player()->transform().Position();
  Mission()->CompleteCurrentStage();
  EXPECT_EQ(OpenWindow("NewScoreWindow"), nullptr);  // closed for the fade
  // While the change runs the player is moved by the game and not by the joystick.
  EXPECT_TRUE(Player()->IsAutoMoveActivated());
  // Run until the player stands at the next check point.
  for (int i = 0; i < 240 && alphaWhenMoved < 0; ++i) {
    ctx.Step();
    if ((Player()->transform().Position() - Vector3{0, 0, 20}).Magnitude() < 1e-3f) {
      // Taken in the same frame in which the player arrives, so an alpha of 1 proves that the move
      // happened behind a fully dark screen.
      alphaWhenMoved = fade->alpha;
      playgroundsWhenMoved = static_cast<int>(ActivePlaygrounds().size());
    }
  }
  EXPECT_FLOAT_EQ(alphaWhenMoved, 1.0f);
  // One playground at that moment means that the old one was already off when the player arrived.
  EXPECT_EQ(playgroundsWhenMoved, 1);
  EXPECT_EQ(ActivePlaygrounds(), std::vector<int>{1});
  EXPECT_NE(OpenWindow("MissionStageCompleteWindow"), nullptr);
  // The new stage is in place but waits for its window, as in a change without a fade.
  EXPECT_FALSE(Mission()->missionStages[1]->IsStageStarted());
  CloseWindow("MissionStageCompleteWindow");
  EXPECT_TRUE(Mission()->missionStages[1]->IsStageStarted());
  // Leaves time for the screen to clear; after that the score window is back and the joystick
  // works again.
  ctx.RunFor(1.0f);
  EXPECT_FLOAT_EQ(fade->alpha, 0.0f);
  EXPECT_NE(OpenWindow("NewScoreWindow"), nullptr);
  EXPECT_TRUE(JoystickShown());
  EXPECT_FALSE(Player()->isJoystickDisabled);
  (void)start;
}

// The same scene and helpers, but the base is told not to add window templates and the mission
// windows are hidden, so there is nothing for a player to close.
struct MissionWithoutWindowsTest : MissionManagerTest {
  MissionWithoutWindowsTest() : MissionManagerTest(false) { HideMissionWindows(); }
};

TEST_F(MissionWithoutWindowsTest, WindowsWithoutTemplatesNeverStrandTheLevel) {
  Start();
  // No window is closed in this test: where one cannot be opened, the level and the next stage
  // start at once instead of waiting for it.
  EXPECT_TRUE(GameManager::Instance->IsLevelStarted());
  EXPECT_TRUE(JoystickShown());
  Mission()->CompleteCurrentStage();
  EXPECT_TRUE(Mission()->missionStages[1]->IsStageStarted());
  EXPECT_TRUE(JoystickShown());
}

}  // namespace
}  // namespace game::missions
