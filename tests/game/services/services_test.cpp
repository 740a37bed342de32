/*
 * Runs the service components in small scenes while doubles for attribution, social and reviews
 * count calls or hold back answers. The fixture installs the doubles before a scene loads, because
 * components reach them through the global Services registry, and resets that registry afterwards.
 * Some tests load a level with a game manager and a PluginsController and raise its events; others
 * build their own scene for the overlay or the free camera. Input is enqueued and takes effect
 * when frames are stepped, and results are read from the doubles, the trace, the preferences and
 * the components themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/game_manager.h"
#include "game/services/analytics_settings.h"
#include "game/services/attribution_settings.h"
#include "game/services/debug_window.h"
#include "game/services/noclip_camera.h"
#include "game/services/plugins_controller.h"
#include "game/services/profiler_overlay_spawner.h"
#include "game/services/refresh_rate_checker.h"
#include "game/services/sdk_checker.h"
#include "game/services/services_types.h"
#include "platform/camera/camera_types.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/input/screen.h"
#include "platform/prefs/prefs.h"
#include "platform/render/debug_panels.h"
#include "platform/render/profiling_overlay.h"
#include "platform/services/local_attribution_sdk.h"
#include "platform/services/service_recorder.h"
#include "platform/services/services.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"
#include "tests/toolkit/windows/window_test_support.h"

namespace game::services {
namespace {

using platform::GameObject;
using platform::Services;

// The call counter doubles as the state: IsStarted() turns true with the first Start(), so code
// that asks first sees a started SDK, and code that does not ask shows up as a second start.
struct CountingAttribution : platform::AttributionSdk {
  int starts = 0;
  std::string token;
  void Start(const platform::AttributionConfig& c) override {
    ++starts;
    token = c.appToken;
  }
  bool IsStarted() const override { return starts > 0; }
  void TrackEvent(std::string_view) override {}
  void Pause() override {}
  void Resume() override {}
};

// Works like the attribution double: the SDK counts as initialised from the first Initialize() on,
// and a repeated call stays visible in the counter.
struct CountingSocial : platform::SocialSdk {
  int initialisations = 0;
  bool IsInitialized() const override { return initialisations > 0; }
  void Initialize() override { ++initialisations; }
  void ActivateApp() override {}
  void LogEvent(std::string_view, const Parameters&) override {}
};

// The store's answers are handed out by the test, in order of the requests.
struct ScriptedReview : platform::ReviewService {
  std::vector<std::shared_ptr<platform::AsyncResult<platform::ReviewInfo>>> requests;
  int launches = 0;
  std::shared_ptr<platform::AsyncResult<platform::ReviewInfo>> RequestReviewFlow() override {
    // The result is shared between this list and the caller and stays open until a test completes
    // or fails it by index, so a test decides both when and in what order answers arrive.
    requests.push_back(std::make_shared<platform::AsyncResult<platform::ReviewInfo>>());
    return requests.back();
  }
  std::shared_ptr<platform::AsyncOperation> LaunchReviewFlow(const platform::ReviewInfo&) override {
    ++launches;
    // The operation is handed back already complete, so a launch never waits for the test; only
    // the request before it does.
    auto op = std::make_shared<platform::AsyncOperation>();
    op->Complete();
    return op;
  }
};

// Member order matters: prefs is declared before ctx, so it is set up first and destroyed last,
// and the scene never outlives the in-memory preferences.
struct ServicesTest : ::testing::Test {
  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTypes, &platform::RegisterCameraTypes}};
  tether::testing::TraceRecorder trace;
  std::shared_ptr<CountingAttribution> attribution = std::make_shared<CountingAttribution>();
  std::shared_ptr<CountingSocial> social = std::make_shared<CountingSocial>();
  std::shared_ptr<ScriptedReview> review = std::make_shared<ScriptedReview>();

  ServicesTest() {
    Services::SetAttribution(attribution);
    Services::SetSocial(social);
    Services::SetReview(review);
    // Has to be registered before LoadLevel, since the PluginsController there refers to the
    // template by this path.
    toolkit::windows::testing::AddTemplate("Test/Analytics", R"({"objects": [{"name": "Analytics",
        "components": [{"type": "AnalyticsSettings", "build": "test"}]}]})");
  }
  // The body of the destructor runs before any member is destroyed, so the registry is reset while
  // the engine context still exists.
  ~ServicesTest() override { Services::Reset(); }

  void LoadLevel() {
    // A failed ASSERT only leaves this helper, not the test that called it; the test would carry
    // on without a level.
    ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Plugins", "components": [{"type": "PluginsController", "analyticsTemplate": "Test/Analytics",
          "ReviewTrigger": 2}]}]})"));
    ctx.Step(2);
  }
  static int AnalyticsCopies() {
    int n = 0;
    // Only entries that are not null are counted, so the result is the number of copies that
    // really exist.
    for (auto* o : platform::Engine::Get().FindObjectsOfType<AnalyticsSettings>()) n += o != nullptr;
    return n;
  }
};

// Each load brings a new PluginsController, which must find the SDKs already running. The counters
// and the single analytics copy show that the second and third loads added nothing.
TEST_F(ServicesTest, TheFirstLevelStartsTheSdksAndLaterScenesStartNothingAgain) {
  LoadLevel();
  LoadLevel();
  LoadLevel();
  EXPECT_EQ(attribution->starts, 1);
  EXPECT_EQ(social->initialisations, 1);
  EXPECT_EQ(AnalyticsCopies(), 1);
  ASSERT_TRUE(SDKChecker::Instance);
  EXPECT_TRUE(SDKChecker::Instance->analyticsObject);
}

TEST_F(ServicesTest, LevelEventsAreTracedAndOnlyTheChosenLevelAsksForAReview) {
  LoadLevel();
  auto& gm = *game::flow::GameManager::Instance;
  // Each level adds a start and a completion, so level n has the entries 2n and 2n + 1: level 2 is
  // at 4 and 5. With the game over as entry 8 there are 9 in all.
  for (int level : {0, 1, 2, 3}) {
    gm.OnLevelStarted.Invoke(level);
    gm.OnLevelComplete.Invoke(level);
  }
  gm.OnGameOver.Invoke(3);
  EXPECT_EQ(trace.Lines("ReviewRequested"), std::vector<std::string>{"ReviewRequested"});
  // The scene sets ReviewTrigger to 2, so the other three levels pass without a request; the trace
  // line alone would not show that the store was really asked.
  EXPECT_EQ(review->requests.size(), 1u);
  const auto events = trace.Lines("AnalyticsEvent");
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[4], "AnalyticsEvent name=Level Start level=2");
  EXPECT_EQ(events[5], "AnalyticsEvent name=Level Complete level=2");
  EXPECT_EQ(events[8], "AnalyticsEvent name=Game Over level=3");
}

TEST_F(ServicesTest, ARefusedReviewEndsThereAndALaterGrantedOneLaunchesOnce) {
  LoadLevel();
  SDKChecker& checker = *SDKChecker::Instance;
  checker.TriggerReview();
  checker.TriggerReview();
  // Both requests stay open over these frames, so the checker has to keep several of them at once.
  ctx.Step(3);
  // The first request fails while the second is still waiting; the refusal must neither launch a
  // review nor take the other request down with it.
  review->requests[0]->Fail("quota used up");
  ctx.Step(3);
  EXPECT_EQ(review->launches, 0);
  review->requests[1]->Complete({"granted"});
  ctx.Step(3);
  EXPECT_EQ(review->launches, 1);
  // The refused request has to leave the pending list too, not just the granted one.
  EXPECT_EQ(checker.PendingReviews(), 0);
}

TEST_F(ServicesTest, TheAppTokenIsASettingAndNeverReachesTheLogInTheClear) {
  const std::string shipped = "k7pq2vrz5ty8";
  // Cleared first, so that a value set in the shell running the tests cannot stand in for the
  // built-in one. It is cleared again below because the environment is shared by the whole
  // process.
  unsetenv(AttributionSettings::kEnvironment);
  EXPECT_EQ(AttributionSettings::AppToken(), shipped);
  setenv(AttributionSettings::kEnvironment, "envtoken1234", 1);
  EXPECT_EQ(AttributionSettings::AppToken(), "envtoken1234");
  unsetenv(AttributionSettings::kEnvironment);

  // The local adapter shows what it was started with, masked.
  platform::LocalAttributionSdk local(std::make_shared<platform::ServiceRecorder>());
  Services::SetAttribution(nullptr);
  // Leaves only what Start() itself logs for the search below.
  platform::Log::Clear();
  local.Start({.appToken = shipped});
  EXPECT_TRUE(local.IsStarted());
  // Guards against an empty pass: with nothing logged, the loop would find no token and prove
  // nothing. At least one line must speak of the start.
  bool mentioned = false;
  for (const auto& line : platform::Log::Lines()) {
    EXPECT_EQ(line.text.find(shipped), std::string::npos) << line.text;
    mentioned |= line.text.find("Start") != std::string::npos || line.text.find("start") != std::string::npos;
  }
  EXPECT_TRUE(mentioned);
}

TEST_F(ServicesTest, TheOverlayTogglesOncePerTouchOrKeyAndNeverWithoutOne) {
  struct Case {
    int required;  // as the level gives it
    int fingers;   // touching at once
    int toggles;   // expected changes of state over the hold and the lift
  };
  // The last three rows belong together: a requirement of 0 or less does not fire with no finger
  // down, yet with 0 a single finger is enough, so at least one touch is always needed.
  const Case cases[] = {{3, 3, 1}, {3, 2, 0}, {0, 0, 0}, {-2, 0, 0}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("required " + std::to_string(c.required) + ", fingers " + std::to_string(c.fingers));
    ASSERT_TRUE(
        ctx.LoadScene(R"({"objects": [{"name": "Spawner", "components": [{"type": "ProfilerOverlaySpawner",
        "requiredNumberOfTouchesToAction": )" +
                      std::to_string(c.required) + "}]}]}"))
        << (platform::Log::Lines().empty() ? "" : platform::Log::Lines().back().text);
    ctx.Step();
    auto* spawner = ctx.Find("Spawner")->GetComponent<ProfilerOverlaySpawner>();
    int toggles = 0;
    // Read after the first frame and used as the baseline, because the cases compare changes and
    // not a fixed on or off state.
    bool state = spawner->CurrentState();
    auto count = [&] {
      ctx.Step();
      // Compares state frame by frame, so an overlay that flickered during the hold would count up
      // to ten changes, where a look at the end alone could miss them.
      toggles += spawner->CurrentState() != state;
      state = spawner->CurrentState();
    };
    // All fingers are enqueued before the next frame, so they go down together and the count jumps
    // straight from 0 to the full number.
    for (int f = 0; f < c.fingers; ++f)
      platform::Input::System().Enqueue(
          platform::TouchEvent(f, platform::TouchPhase::Began, {100.0f * f, 100}));
    for (int i = 0; i < 10; ++i) count();
    // Lifting is part of the case: it must not toggle again, and it leaves no finger down for the
    // next one.
    for (int f = 0; f < c.fingers; ++f)
      platform::Input::System().Enqueue(
          platform::TouchEvent(f, platform::TouchPhase::Ended, {100.0f * f, 100}));
    for (int i = 0; i < 5; ++i) count();
    EXPECT_EQ(toggles, c.toggles);
  }
  // The key: held for a while it toggles once, pressed again it toggles back.
  auto* spawner = ctx.Find("Spawner")->GetComponent<ProfilerOverlaySpawner>();
  const bool before = spawner->CurrentState();
  // The first press must flip the state and the second must restore it, whatever the table above
  // left behind.
  for (bool expected : {!before, before}) {
    platform::Input::System().Enqueue(platform::KeyEvent(spawner->actionKey, true));
    ctx.Step(5);
    platform::Input::System().Enqueue(platform::KeyEvent(spawner->actionKey, false));
    ctx.Step(2);
    EXPECT_EQ(spawner->CurrentState(), expected);
    // The component's own state and the global overlay switch must agree after each press.
    EXPECT_EQ(platform::ProfilingOverlay::Enabled(), expected);
  }
}

TEST_F(ServicesTest, JumpingToALevelStartsItFromItsFirstStage) {
  LoadLevel();
  // A stage other than 0 is stored first, so that the reset can be seen. The default of -1 in the
  // check keeps a missing key from passing as stage 0.
  platform::Prefs::SetInt("levelStageIndex", 2);
  GameObject* holder = platform::GameObject::Create("Debug");
  auto* window = holder->AddComponent<DebugWindow>();
  window->JumpToLevel(4);
  EXPECT_EQ(platform::Prefs::GetInt("levelStageIndex", -1), 0);
  EXPECT_EQ(game::flow::GameManager::CurrentLevel(), 4);
  EXPECT_EQ(trace.Lines("DebugJump"), std::vector<std::string>{"DebugJump level=4"});
}

// Records what a panel draws and clicks the button it is told to.
struct FakeDebugUi : platform::DebugUi {
  std::vector<std::string> drawn;
  std::string click;
  // Reports the window as open, so the panel goes on to draw its contents; the title lands in the
  // same list as the buttons and fixes the order.
  bool Begin(std::string_view title) override {
    drawn.push_back("window " + std::string(title));
    return true;
  }
  void End() override {}
  void Text(std::string_view) override {}
  bool Button(std::string_view label) override {
    drawn.emplace_back(label);
    // Answers true for the one label the test chose, which is how a click looks to code that draws
    // its buttons afresh each time.
    return label == click;
  }
  bool Checkbox(std::string_view, bool&) override { return false; }
  bool SliderFloat(std::string_view, float&, float, float) override { return false; }
  void SameLine() override {}
  void Separator() override {}
};

TEST_F(ServicesTest, TheOverlaysDebugWindowListsTheLevelsAndJumpsOnlyWhileShown) {
  // The window takes its levels from the build list: two scenes give the buttons "Level 0" and
  // "Level 1", by index and not by file name.
  ctx.engine().Service<platform::SceneManager>().SetBuildList({"scenes/Level1.json", "scenes/Level2.json"});
  DebugWindow* window = DebugWindow::Spawn(false);
  ctx.Step();
  FakeDebugUi ui;
  platform::DebugPanels::DrawAll(ui);
  EXPECT_TRUE(ui.drawn.empty());  // hidden: nothing, so the overlay takes no input

  platform::Input::System().Enqueue(platform::KeyEvent(window->toggleKey, true));
  ctx.Step();
  platform::Input::System().Enqueue(platform::KeyEvent(window->toggleKey, false));
  ctx.Step();
  ASSERT_TRUE(window->IsShow());
  platform::Prefs::SetInt("levelStageIndex", 1);
  ui.click = "Level 1";
  platform::DebugPanels::DrawAll(ui);
  // The list goes on to "Reset game" and "Close" after the click on "Level 1", so handling a click
  // must not cut the drawing short.
  EXPECT_EQ(ui.drawn,
            (std::vector<std::string>{"window Debug", "Level 0", "Level 1", "Reset game", "Close"}));
  EXPECT_EQ(game::flow::GameManager::CurrentLevel(), 1);
  EXPECT_EQ(platform::Prefs::GetInt("levelStageIndex", -1), 0);

  // It outlives scene loads, and its panel goes with it.
  LoadLevel();
  ASSERT_TRUE(window->IsAlive());
  platform::Engine::Get().Destroy(&window->gameObject());
  ctx.Step();
  // The list of panels is global, so a window that is destroyed has to take its entry out, or the
  // next DrawAll would still reach for it.
  EXPECT_TRUE(platform::DebugPanels::Empty());
}

TEST_F(ServicesTest, TheTargetFrameRateFollowsTheDisplayOnlyWhenTheyDiffer) {
  platform::Screen::SetRefreshRate(90);
  // Set to differ from the display's 90, so that the update has something to change and the
  // comparison is seen giving both answers.
  platform::Time::SetTargetFrameRate(60);
  EXPECT_FALSE(RefreshRateChecker::IsCurrentTargetFrameRateEqualsDeviceRefreshRate());
  RefreshRateChecker::UpdateRefreshRate();
  EXPECT_EQ(platform::Time::TargetFrameRate(), 90);
  EXPECT_TRUE(RefreshRateChecker::IsCurrentTargetFrameRateEqualsDeviceRefreshRate());
}

TEST_F(ServicesTest, FreeFlightLeavesTheFollowTargetAndTheSameKeyPutsTheCameraBack) {
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
      {"name": "Target", "position": [0, 0, 5]},
      {"name": "Cam", "position": [1, 6, -4], "rotation": [50, 0, 0], "components": [
        {"type": "VirtualCamera", "follow": "Target"}, {"type": "NoclipCamera"}]}]})"))
      << (platform::Log::Lines().empty() ? "" : platform::Log::Lines().back().text);
  ctx.Step();
  auto* cam = ctx.Find("Cam")->GetComponent<platform::VirtualCamera>();
  auto* noclip = ctx.Find("Cam")->GetComponent<NoclipCamera>();
  const platform::Vector3 home = cam->transform().Position();
  // Holds the key for the given number of frames and then runs one more with it up, so that the
  // next press counts as a new one.
  auto press = [&](platform::KeyCode key, int frames) {
    platform::Input::System().Enqueue(platform::KeyEvent(key, true));
    ctx.Step(frames);
    platform::Input::System().Enqueue(platform::KeyEvent(key, false));
    ctx.Step();
  };
  press(noclip->noclipActivationKey, 1);
  ASSERT_TRUE(noclip->IsActive());
  // The follow target must be let go during free flight, or the virtual camera would keep placing
  // itself by the target and undo the flying.
  EXPECT_FALSE(cam->follow);
  press(platform::KeyCode::W, 30);  // flies forward
  EXPECT_GT((cam->transform().Position() - home).Magnitude(), 0.5f);
  press(noclip->noclipActivationKey, 1);
  EXPECT_FALSE(noclip->IsActive());
  EXPECT_TRUE(cam->follow);
  // Checks the exact transform, so the component must remember the target it took away and not
  // just fill in some other one.
  EXPECT_EQ(cam->follow.Get(), &ctx.Find("Target")->transform());
}

}  // namespace
}  // namespace game::services
