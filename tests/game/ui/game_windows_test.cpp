// The game's windows made from their shipped templates in the three-stage mission scene: what each shows,
// which listeners they hold and drop, and that their layouts stay on screen at phone and desktop sizes.
#include "game/ui/game_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/i_money_counter.h"
#include "game/flow/game_manager.h"
#include "game/flow/i_enemy_combo.h"
#include "game/interactables/i_key_card_counter.h"
#include "game/missions/mission_description.h"
#include "game/missions/mission_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/hud_widgets.h"
#include "game/ui/mission_panels.h"
#include "game/ui/off_screen_target_arrows.h"
#include "game/ui/ui_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/input/screen.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"
#include "toolkit/windows/windows_manager.h"

namespace game::ui {
namespace {

using game::flow::GameManager;
using game::missions::MissionManager;
using platform::Prefs;
using toolkit::windows::WindowController;
using toolkit::windows::WindowsManager;

// A combo source that tests drive by hand: it exposes the three events of the combo interface as
// public members, so a test can invoke them as the game would and count who listens. Being a
// component, it can be spawned from a scene description and found through the interface.
class FakeCombo : public platform::Component, public flow::IEnemyCombo {
 public:
  platform::Event<int> started, updated, ended;
  // There are no fields to bind, so a spawned description needs nothing but the type name.
  static void Reflect(platform::TypeBuilder<FakeCombo>&) {}
  platform::Event<int>& OnComboStartedEvent() override { return started; }
  platform::Event<int>& OnComboUpdatedEvent() override { return updated; }
  platform::Event<int>& OnComboEndedEvent() override { return ended; }
};

// The scene context takes one function here, so the windows' own types and the fake are registered
// together. The string must match the "type" used in the spawned JSON.
void RegisterTestTypes() {
  RegisterTypes();
  platform::TypeRegistry::Global().Add<FakeCombo>("FakeCombo");
}

// Member order matters: the in-memory prefs exist before the engine context is built and outlive
// it, since members are destroyed in reverse. Tests that depend on a stored level or another build
// list set them after this fixture is built but before the scene loads.
struct GameWindowsTest : ::testing::Test {
  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  tether::testing::TraceRecorder trace;

  // The members are complete when this body runs, so the engine's services can already be reached.
  // Index 0 of this list is the scene that Start() loads.
  GameWindowsTest() { Scenes().SetBuildList({"scenes/MissionStages.json"}); }
  // The screen size is static and would carry over into the next test, so the sizes set by the
  // layout tests are put back here.
  ~GameWindowsTest() override { platform::Screen::SetSize(1080, 1920); }
  platform::SceneManager& Scenes() { return ctx.engine().Service<platform::SceneManager>(); }
  platform::InputSystem& Input() { return ctx.engine().Service<platform::InputSystem>(); }
  // Loads the first scene of the build list and gives it two frames to set up before the mission
  // manager is looked up. A failed ASSERT here returns from this helper and not from the test that
  // called it. Scenes without a mission cannot use it, because the last check demands a mission
  // manager.
  void Start() {
    ASSERT_TRUE(Scenes().LoadSceneNow(0));
    ctx.Step(2);
    ASSERT_NE(MissionManager::OfLevel(), nullptr);
  }
  // Finds an open window by name among the direct children of the windows container. A window that
  // is still animating out remains a child there, so closing ones are skipped and a null result
  // means "closed or closing". The search ends at the first name match: if that window is not a T,
  // the cast gives null as well.
  template <class T = WindowController>
  T* Open(const std::string& name) {
    for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
      if (auto* w = t->gameObject().GetComponent<WindowController>();
          w && w->WindowName() == name && !w->IsClosing())
        return dynamic_cast<T*>(w);
    return nullptr;
  }
  // Press and release go in with a frame between them, so the game sees a key going down in one
  // frame and up in a later one, and pressing the same key twice counts as two presses.
  void Press(platform::KeyCode key) {
    Input().Enqueue(platform::KeyEvent(key, true));
    ctx.Step();
    Input().Enqueue(platform::KeyEvent(key, false));
    ctx.Step();
  }
  // Presses and releases the first finger on the middle of `button`.
  void Tap(const platform::Button& button) {
    // The position is read once, before the press, and used for the release too. A window that is
    // still sliding would move away from under the finger, so tests let the show animation finish
    // before tapping where that matters.
    const platform::Vector2 at = button.GetComponent<platform::RectTransform>()->ScreenRect().Center();
    Input().Enqueue(platform::TouchEvent(0, platform::TouchPhase::Began, at));
    ctx.Step();
    Input().Enqueue(platform::TouchEvent(0, platform::TouchPhase::Ended, at));
    ctx.Step();
  }
  static platform::Button* FindButton(const WindowController& w, const std::string& name) {
    for (platform::Button* b : w.gameObject().GetComponentsInChildren<platform::Button>(true))
      if (b->gameObject().Name() == name) return b;
    return nullptr;
  }
  // Lists the looks of the stage marks in order, for comparison as one vector. An empty slot gives
  // -9, which differs from the -1 a mark reports when its state has no child to show.
  static std::vector<int> States(const MissionFrame& frame) {
    std::vector<int> out;
    for (auto& i : frame.missionStageIndicators) out.push_back(i ? i->ShownState() : -9);
    return out;
  }
};

TEST_F(GameWindowsTest, StartButtonClosesTheStartWindowAndIsTraced) {
  Start();
  auto* start = Open<StartWindow>("NewMissionStartWindow");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->loadedMissionScreen.Get(), nullptr);
  EXPECT_EQ(start->loadedMissionScreen->currentMissionCounterText->text, "mission 1");
  // One mark for each of the scene's three stages.
  EXPECT_EQ(start->loadedMissionScreen->indicatorsContainer->transform().ChildCount(), 3);
  platform::Button* button = FindButton(*start, "StartButton");
  ASSERT_NE(button, nullptr);
  Tap(*button);
  EXPECT_TRUE(start->IsClosing());
  // The whole list is compared, so a tap that was traced twice would fail just like one that was
  // not traced.
  EXPECT_EQ(trace.Lines("ButtonClicked"),
            std::vector<std::string>{"ButtonClicked window=NewMissionStartWindow button=StartButton"});
  // The score bar comes with the level start, which follows the end of the start window's closing
  // and not the tap itself, hence the wait.
  ctx.Step(30);
  auto* score = Open<ScoreWindow>("NewScoreWindow");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->currentLevelText->text, "mission 1");
  EXPECT_EQ(score->scoreText->text, "0");
}

TEST_F(GameWindowsTest, MissionNumberIsTheStoredLevelPlusOne) {
  // Stored before Start(), because the level is read while the scene comes up.
  Prefs::SetInt(GameManager::kCurrentLevelKey, 12);
  Scenes().SetBuildList(
      {"scenes/MissionStages.json", "scenes/MissionStages.json", "scenes/MissionStages.json"});
  // 12 mod 3 = 0: the scene already loaded is the right one.
  Start();
  // Starting the level directly, and not by closing the start window, leaves that window open, so
  // both labels can be checked in the same run.
  GameManager::Instance->LevelStart();
  ctx.Step(2);
  auto* score = Open<ScoreWindow>("NewScoreWindow");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->currentLevelText->text, "mission 13");
  auto* start = Open<StartWindow>("NewMissionStartWindow");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->loadedMissionScreen->currentMissionCounterText->text, "mission 13");
  EXPECT_EQ(MissionCounterText(0), "mission 1");
}

TEST_F(GameWindowsTest, FrameMarksFollowTheStoredStage) {
  Start();
  using S = MissionIndicatorStates;
  constexpr int C = static_cast<int>(S::StageComplete), M = static_cast<int>(S::MissionComplete),
                P = static_cast<int>(S::StageInProgress), N = static_cast<int>(S::StageNotStarted);
  // The stored index equals the number of finished stages: with 1, the first mark is complete, the
  // second in progress and the third not started. At 3, the number of stages, the marks switch
  // together from the "stage complete" look to the "mission complete" one.
  const struct {
    int stage;
    std::vector<int> states;
  } cases[] = {{0, {P, N, N}}, {1, {C, P, N}}, {2, {C, C, P}}, {3, {M, M, M}}};
  platform::GameObject* tpl = platform::Resources::Load("UI/MissionFrame");
  ASSERT_NE(tpl, nullptr);
  for (const auto& c : cases) {
    // The index has to be stored before the frame is made: no frame is stepped between Instantiate
    // and the check, so the marks must be right as soon as the copy exists.
    Prefs::SetInt(MissionManager::MissionStageIndexKey, c.stage);
    auto* frame = platform::Instantiate(*tpl)->GetComponent<MissionFrame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(States(*frame), c.states) << "stage " << c.stage;
    // The stage index moves the marks alone; the mission number comes from the stored level and
    // stays the same in all four cases.
    EXPECT_EQ(frame->currentMissionCounterText->text, "mission 1");
  }
}

TEST_F(GameWindowsTest, KeypadZeroWinsWithTheFrameInactiveAndTheEarnedStars) {
  Start();
  // Stars and progress are set before the win, since the victory window fills itself from the
  // mission when it opens.
  MissionManager::OfLevel()->Mission()->numberOfStarsReceived = 2;
  MissionManager::OfLevel()->Mission()->currentMissionValue = 3;
  Press(platform::KeyCode::Keypad0);
  EXPECT_TRUE(GameManager::Instance->IsLevelComplete());
  auto* victory = Open<VictoryWindow>("MissionCompleteWindow");
  ASSERT_NE(victory, nullptr);
  MissionFrame* frame = victory->loadedMissionFrame.Get();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->activeBg->ActiveSelf());
  EXPECT_TRUE(frame->inActiveBg->ActiveSelf());
  EXPECT_EQ(frame->missionProgressText->text, "3/5");
  ASSERT_EQ(victory->stars.size(), 3u);
  const bool earned[] = {true, true, false};
  // A star holds two looks, child 0 for earned and child 1 for not earned, and exactly one of them
  // may be active. With 2 stars received, indices 0 and 1 show the first look and index 2 the
  // second.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(victory->stars[i]->transform().GetChild(0)->gameObject().ActiveSelf(), earned[i]) << i;
    EXPECT_EQ(victory->stars[i]->transform().GetChild(1)->gameObject().ActiveSelf(), !earned[i]) << i;
  }
}

TEST_F(GameWindowsTest, GameOverShowsTheFrameAndReviveClosesIt) {
  Start();
  auto* player = GameManager::Instance->Player<player::PlayerController>();
  ASSERT_NE(player, nullptr);
  // The game over and its window are checked right after this call, without a step, so both must
  // come about within it.
  player->KillPlayer(true);
  ASSERT_TRUE(GameManager::Instance->IsGameOver());
  auto* over = Open<GameOverWindow>("GameOverWindow");
  ASSERT_NE(over, nullptr);
  ASSERT_NE(over->loadedMissionFrame.Get(), nullptr);
  EXPECT_TRUE(over->loadedMissionFrame->inActiveBg->ActiveSelf());
  ctx.Step(30);  // the window has slid in
  Tap(*FindButton(*over, "ReviveButton"));
  EXPECT_TRUE(over->IsClosing());
  EXPECT_FALSE(GameManager::Instance->IsGameOver());
}

// The game over closes the score bar with every other window; a revive brings it back, once.
TEST_F(GameWindowsTest, AReviveBringsBackTheScoreBar) {
  Start();
  // Closing the window in code leads to the same level start as tapping its button, once the
  // closing has run out.
  Open("NewMissionStartWindow")->CloseWindow();
  ctx.Step(30);
  ASSERT_NE(Open("NewScoreWindow"), nullptr);
  auto* player = GameManager::Instance->Player<player::PlayerController>();
  ASSERT_NE(player, nullptr);
  player->KillPlayer(true);
  // Checked without a step: the score bar may still be animating out, but it already counts as
  // closing.
  EXPECT_EQ(Open("NewScoreWindow"), nullptr);
  ctx.Step(30);
  Tap(*FindButton(*Open("GameOverWindow"), "ReviveButton"));
  ctx.Step(30);
  auto* score = Open<ScoreWindow>("NewScoreWindow");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->currentLevelText->text, "mission 1");
  // Open() stops at the first match and would miss a second score bar, so the open ones are
  // counted here.
  int scores = 0;
  for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
    if (auto* w = t->gameObject().GetComponent<WindowController>(); w && !w->IsClosing())
      scores += w->WindowName() == "NewScoreWindow";
  EXPECT_EQ(scores, 1);
}

// The victory closes the start window, whose closing starts the first stage: the score bar must not
// open over the victory.
TEST_F(GameWindowsTest, AWinBeforeTheStartTapOpensNoScoreBarOverTheVictory) {
  Start();
  ASSERT_NE(Open("NewMissionStartWindow"), nullptr);
  // The win arrives while the start window is still open, so the victory is what closes it.
  Press(platform::KeyCode::Keypad0);
  // Long enough for the start window's closing to end, the moment at which a level start could
  // wrongly follow.
  ctx.Step(40);
  EXPECT_NE(Open("MissionCompleteWindow"), nullptr);
  EXPECT_EQ(Open("NewScoreWindow"), nullptr);
  EXPECT_FALSE(GameManager::Instance->IsLevelStarted());
  // The flag shows the state at the end; the trace also rules out a level start that was undone in
  // between.
  EXPECT_TRUE(trace.Lines("OnLevelStarted").empty());
}

// A level without a mission (the sandbox, a showcase) starts at once: its score bar shows the level
// number and the money, the pills side by side, and the end windows show the level in the default frame.
TEST_F(GameWindowsTest, ALevelWithoutAMissionStartsAtOnceWithItsScoreBar) {
  Scenes().SetBuildList({"scenes/PatrolShowcase.json"});
  // With one scene in the build list, 2 mod 1 = 0, so the loaded scene stays while the label still
  // shows level 2 plus one, "mission 3".
  Prefs::SetInt("currentLevel", 2);
  ASSERT_TRUE(Scenes().LoadSceneNow(0));
  ctx.Step(40);
  ASSERT_NE(GameManager::Instance.Get(), nullptr);
  EXPECT_TRUE(GameManager::Instance->IsLevelStarted());
  auto* score = Open<ScoreWindow>("NewScoreWindow");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->currentLevelText->text, "mission 3");
  EXPECT_EQ(score->scoreText->text, "0");
  // A narrow portrait and a landscape size, with one step after each change so that the layout can
  // follow before the rectangles are read.
  for (const auto& size : {std::pair{540, 960}, std::pair{1280, 720}}) {
    platform::Screen::SetSize(size.first, size.second);
    ctx.Step();
    const platform::Rect level = score->missionBg->GetComponent<platform::RectTransform>()->ScreenRect();
    // The icon is just a part of the money pill; its parent carries the rectangle of the whole
    // pill.
    const platform::Rect money = score->moneyIcon->transform()
                                     .Parent()
                                     ->gameObject()
                                     .GetComponent<platform::RectTransform>()
                                     ->ScreenRect();
    EXPECT_FALSE(level.Overlaps(money)) << size.first << "x" << size.second;
  }
  auto* player = GameManager::Instance->Player<player::PlayerController>();
  ASSERT_NE(player, nullptr);
  player->KillPlayer(true);
  auto* over = Open<GameOverWindow>("GameOverWindow");
  ASSERT_NE(over, nullptr);
  ASSERT_NE(over->loadedMissionFrame.Get(), nullptr);
  EXPECT_EQ(over->loadedMissionFrame->currentMissionCounterText->text, "mission 3");
  // Without a mission there is no progress to count and there are no stages, so the text is empty
  // and the frame has no marks.
  EXPECT_EQ(over->loadedMissionFrame->missionProgressText->text, "");
  EXPECT_TRUE(over->loadedMissionFrame->missionStageIndicators.empty());
}

// The stored level names another scene than the one the engine started with: the windows that scene
// opened in its one frame go with it, and the right scene shows one start window and one joystick.
TEST_F(GameWindowsTest, TheWrongFirstSceneLeavesNoWindowOverTheRightOne) {
  Scenes().SetBuildList({"scenes/MissionStages.json", "scenes/MissionStages.json"});
  // Two entries and a stored level of 1 give 1 mod 2 = 1, so the game has to leave the scene
  // loaded at index 0 for the one at index 1, even though both use the same file.
  Prefs::SetInt("currentLevel", 1);
  ASSERT_TRUE(Scenes().LoadSceneNow(0));
  ctx.Step(40);
  ASSERT_EQ(Scenes().ActiveSceneIndex(), 1);
  // Unlike Open(), this count includes closing windows, so a leftover from the first scene is
  // noticed even while it animates out.
  int start = 0, joystick = 0;
  for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
    if (auto* w = t->gameObject().GetComponent<WindowController>()) {
      start += w->WindowName() == "NewMissionStartWindow";
      joystick += w->WindowName() == "JoystickWindow";
    }
  EXPECT_EQ(start, 1);
  EXPECT_EQ(joystick, 1);
  auto* window = Open<StartWindow>("NewMissionStartWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->loadedMissionScreen->currentMissionCounterText->text, "mission 2");
}

TEST_F(GameWindowsTest, StageCompleteWindowShowsTheFrameActive) {
  Start();
  // The first stage begins when this window has closed; the wait lets that happen before the stage
  // is completed.
  Open("NewMissionStartWindow")->CloseWindow();
  ctx.Step(30);
  MissionManager::OfLevel()->CompleteCurrentStage();
  ctx.Step(2);
  auto* stage = Open<MissionStageCompleteWindow>("MissionStageCompleteWindow");
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(stage->loadedMissionFrame.Get(), nullptr);
  EXPECT_TRUE(stage->loadedMissionFrame->activeBg->ActiveSelf());
  // One finished stage of three: complete, in progress, not started, the same row the frame test
  // expects for index 1.
  EXPECT_EQ(States(*stage->loadedMissionFrame), (std::vector<int>{0, 2, 3}));
}

TEST_F(GameWindowsTest, ClosingScoreWindowGetsNoUpdatesAndDropsItsListeners) {
  Start();
  // Spawned before the level starts, so that the score window finds a combo source to listen to
  // when it opens.
  auto* combo = ctx.Spawn(R"({"objects": [{"name": "Combo", "components": [{"type": "FakeCombo"}]}]})")
                    ->GetComponent<FakeCombo>();
  GameManager::Instance->LevelStart();
  ctx.Step(2);
  auto* score = Open<ScoreWindow>("NewScoreWindow");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(economy::FindMoneyCounter(), score);
  EXPECT_EQ(combo->started.Count(), 1u);
  MissionManager* mission = MissionManager::OfLevel();
  // Others may listen to the stage start as well, so the number is remembered while the window is
  // open and later compared with one less, not with zero.
  const size_t stageListeners = mission->stageStart.ListenerCount();
  EXPECT_GE(stageListeners, 1u);

  combo->started.Invoke(2);
  EXPECT_TRUE(score->comboUI->gameObject().ActiveSelf());
  // 1500 is above a thousand and is therefore shown as thousands with one decimal, "1.5k".
  score->UpdateMoneyCountText(1500);
  EXPECT_EQ(score->scoreText->text, "1.5k");

  // The window must stop being the money counter at once, not when its animation ends. No step has
  // run yet, so the object still exists and the ignored update to 2500 can be seen in its
  // unchanged text.
  score->CloseWindow();
  EXPECT_EQ(economy::FindMoneyCounter(), nullptr);
  score->UpdateMoneyCountText(2500);
  EXPECT_EQ(score->scoreText->text, "1.5k");
  // Lets the closing finish and the window go. From here on the score pointer must not be used;
  // the checks read the combo and the mission instead.
  ctx.Step(60);
  EXPECT_EQ(Open("NewScoreWindow"), nullptr);
  EXPECT_EQ(combo->started.Count(), 0u);
  EXPECT_EQ(combo->ended.Count(), 0u);
  EXPECT_EQ(mission->stageStart.ListenerCount(), stageListeners - 1);
}

TEST_F(GameWindowsTest, DebugKeysAddLevelMoneyAndShowIt) {
  Start();
  ctx.Spawn(R"({"objects": [{"name": "Stats", "components": [{"type": "StatsManager"}]}]})");
  ctx.Step();
  // The stats manager is spawned after the scene has loaded, so the game manager is given its
  // reference by hand. The debug keys add their money there.
  GameManager::Instance->statsManager.Reset(platform::FindObjectOfType<flow::IStatsManager>());
  GameManager::Instance->LevelStart();
  ctx.Step(2);
  // The two keys are mixed to show that their amounts add up: three presses of the period and two
  // of the comma make 1700 in total.
  Press(platform::KeyCode::Period);
  Press(platform::KeyCode::Comma);
  Press(platform::KeyCode::Comma);
  Press(platform::KeyCode::Period);
  Press(platform::KeyCode::Period);
  EXPECT_EQ(GameManager::Instance->statsManager->LvlMoney(), 1700);
  EXPECT_EQ(Open<ScoreWindow>("NewScoreWindow")->scoreText->text, "1.7k");
}

TEST_F(GameWindowsTest, KeyCardsPulseAgainAndTheDoorListenerIsAddedOnce) {
  Start();
  auto* window = WindowsManager::Create<KeyCardWindow>("KeyCardWindow");
  ASSERT_NE(window, nullptr);
  // The door finds the window, and a flying card its icon, through the keycard interfaces.
  EXPECT_EQ(window->gameObject().GetComponent<game::interactables::IKeyCardWindow>(), window);
  // The stats manager has to be in the scene before Init() is called on the window.
  ctx.Spawn(R"({"objects": [{"name": "Stats", "components": [{"type": "StatsManager"}]}]})");
  ctx.Step();
  window->Init();
  ASSERT_NE(window->KeyCardIconWorldPos(), nullptr);
  EXPECT_EQ(game::interactables::FindKeyCardCounter(), window);
  window->AddKeyCards(3);
  ASSERT_EQ(window->spawnedCardsList.size(), 3u);
  for (auto& card : window->spawnedCardsList) EXPECT_FALSE(card->isCollectedAndActive);
  // The argument is the number of collected cards, not an index: 1 marks the first card, 2 marks
  // the first two.
  window->UpdateIcons(1);
  // The first pulse must be over before the next update. Otherwise the tween found on card 0 could
  // be the old one and would not prove that it pulses again.
  ctx.Step(30);
  window->UpdateIcons(2);
  EXPECT_TRUE(platform::Tweens::IsTweening(&window->spawnedCardsList[0]->gameObject()));
  EXPECT_TRUE(platform::Tweens::IsTweening(&window->spawnedCardsList[1]->gameObject()));
  EXPECT_FALSE(window->spawnedCardsList[2]->isCollectedAndActive);
  window->UpdateIcons(9);  // beyond the list: skipped
  ctx.Step(30);
  // A pulse has to end at the original size, or repeated updates would leave the icon scaled.
  EXPECT_FLOAT_EQ(window->spawnedCardsList[0]->transform().LocalScale().x, 1.0f);

  platform::GameObject* key = ctx.Spawn(R"({"objects": [{"name": "Key", "position": [0, 0, 500]}]})");
  platform::GameObject* door = ctx.Spawn(R"({"objects": [{"name": "Door", "position": [0, 0, -500]}]})");
  platform::EventList<bool> used;
  // Called twice with the same event on purpose: the arrows may be set up again, but the door's
  // listener must be held once.
  window->InitArrows({&key->transform()}, &used, &door->transform());
  window->InitArrows({&key->transform()}, &used, &door->transform());
  EXPECT_EQ(used.ListenerCount(), 1u);
  // An event with false leaves two pairs; the one with true adds a single third pair.
  used.Invoke(false);
  EXPECT_EQ(window->targetArrowsController->pairs.size(), 2u);
  used.Invoke(true);
  EXPECT_EQ(window->targetArrowsController->pairs.size(), 3u);
}

TEST_F(GameWindowsTest, TutorialStartWindowClosesOnTheFirstNewTouch) {
  Start();
  auto* window = WindowsManager::Create<TutorialStartWindow>("TutorialStartWindow");
  ASSERT_NE(window, nullptr);
  // Frames without a touch must not close the window.
  ctx.Step(3);
  EXPECT_FALSE(window->IsClosing());
  // The finger going down is enough; no release is sent before the window is checked.
  Input().Enqueue(platform::TouchEvent(0, platform::TouchPhase::Began, {300, 300}));
  ctx.Step();
  EXPECT_TRUE(window->IsClosing());
}

// Every label and button of every window inside the screen, and buttons big enough for a thumb, on a
// 540 x 960 window, a 1080 x 1920 phone and a landscape desktop window.
TEST_F(GameWindowsTest, LayoutsStayOnScreenAtPhoneAndDesktopSizes) {
  Start();
  const char* names[] = {
      "StartWindow",    "NewMissionStartWindow",      "NewScoreWindow", "MissionCompleteWindow",
      "GameOverWindow", "MissionStageCompleteWindow", "KeyCardWindow",  "HintWindow",
      "TutorialWindow", "TutorialStartWindow"};
  const struct { int w, h; } sizes[] = {{540, 960}, {1080, 1920}, {1280, 720}};
  // The size is set before the windows are made, so they are laid out for that screen from their
  // first frame. The names are the inner loop, which gives thirty combinations of window and size.
  for (const auto& size : sizes) {
    platform::Screen::SetSize(size.w, size.h);
    for (const char* name : names) {
      auto* w = WindowsManager::Create<WindowController>(name);
      ASSERT_NE(w, nullptr) << name;
      // Windows that host a mission frame get it loaded here, so that the frame's labels are
      // measured along with the window's own.
      if (auto* host = dynamic_cast<MissionFrameWindow*>(w)) host->LoadCurrentMissionFrame();
      ctx.Step(40);  // past the show animations
      const platform::Rect screen(0, 0, static_cast<float>(size.w), static_cast<float>(size.h));
      // Converts the window's layout units to screen pixels. Font sizes and the minimum button
      // height are in layout units, while ScreenRect() is in pixels.
      const float scale = w->rectTransform->Frame().scale.y;
      for (auto* rect : w->gameObject().GetComponentsInChildren<platform::RectTransform>()) {
        // Backgrounds and other decoration may reach past the screen, so just labels and buttons
        // are measured.
        if (!rect->GetComponent<platform::Text>() && !rect->GetComponent<platform::Button>()) continue;
        const platform::Rect r = rect->ScreenRect();
        const std::string where = std::string(name) + "/" + rect->gameObject().Name() + " at " +
                                  std::to_string(size.w) + "x" + std::to_string(size.h);
        // Half a pixel of tolerance absorbs rounding from the scaling.
        EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << where;
        EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << where;
        EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << where;
        EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << where;
        if (auto* text = rect->GetComponent<platform::Text>()) {
          // The rectangle must be at least as high as one line of its font: at a scale of 0.5, a
          // size 60 label needs 30 pixels, less the half-pixel tolerance.
          EXPECT_GE(r.height + 0.5f, text->fontSize * scale) << where << ": a line does not fit";
        }
        if (rect->GetComponent<platform::Button>()) {
          // The minimum height is 96 layout units, so it shrinks and grows with the window: at a
          // scale of 0.5 it is 48 pixels.
          EXPECT_GE(r.height, 96 * scale) << where;
        }
      }
      // Each window is cleared away before the next is made, so that windows do not pile up across
      // names and sizes. The first pass also closes what the scene itself had opened.
      WindowsManager::CloseAll();
      ctx.Step(40);
    }
  }
}

}  // namespace
}  // namespace game::ui
