// Tutorials and hints in a small level: a segment of three targets, hint triggers across the road, the hint
// window they share and the "Tutor" flag.
#include "game/missions/tutorial_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/capture/capture_object_base.h"
#include "game/flow/game_manager.h"
#include "game/missions/hint_trigger.h"
#include "game/missions/tutorial_segment.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs.h"
#include "tests/game/missions/missions_test_support.h"
#include "tests/support/scene_test_context.h"
#include "toolkit/windows/windows_manager.h"

namespace game::missions {
namespace {

using game::capture::CaptureObjectBase;
using game::flow::GameManager;
using game::player::PlayerController;
using platform::Vector3;
using namespace game::missions::testing;

// Triggers across the road at z = 5 (plain), 10 (auto-hiding after 1 s), 15 (plain); a segment of three
// targets. The player starts at the origin.
std::string Level(bool withTutorial) {
  // The fragment opens with a comma because it is spliced in right after the Player object. Each
  // trigger box is 1 unit deep, so "Walk" covers z 4.5 to 5.5, "Catch" 9.5 to 10.5 and "Run" 14.5
  // to 15.5, which leaves gaps where the player stands in none of them.
  std::string tutorial = R"(,
  {"name": "Tutorial", "components": [{"type": "TutorialManager"}], "children": [
    {"name": "Walk", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1], "center": [0, 1, 0]},
       {"type": "HintTrigger", "hintText": "walk"}]},
    {"name": "Catch", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1], "center": [0, 1, 0]},
       {"type": "HintTrigger", "hintText": "catch", "autoHide": true, "hideAfter": 1}]},
    {"name": "Run", "position": [0, 0, 15], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1], "center": [0, 1, 0]},
       {"type": "HintTrigger", "hintText": "run"}]},
    {"name": "Throw", "components": [{"type": "TutorialSegment", "targets": ["T1", "T2", "T3"], "hintText": "throw"}]}]},
  {"name": "T1", "position": [4, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"name": "T2", "position": [5, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"name": "T3", "position": [6, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]})";
  // The object array stays open here and is closed by the final "]}", so both variants are valid
  // JSON. Without the tutorial the level also lacks T1 to T3, so Target() and Manager() may only
  // be used when it was loaded with it.
  return std::string(R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Ground", "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]},
  {"template": "Player", "name": "Player", "position": [0, 0, 0], "layer": 9})") +
         (withTutorial ? tutorial : "") + "]}";
}

// Members are built in this order and destroyed in reverse: the preferences guard is in place
// before the scene context exists and outlasts it, and the recorder is the first to go.
struct TutorialTest : ::testing::Test {
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  TraceRecorder trace;

  // Must return void because ASSERT_TRUE is used inside. It can be called repeatedly in one test,
  // but it does not clear the trace, so a test that counts records per load has to do that itself.
  void Load(bool withTutorial = true) {
    // The window layer outlives scene loads: clear what an earlier load left.
    if (toolkit::windows::WindowsManager::Instance()) {
      // Closing is not instant: a closing window stays in the container while it fades. The second
      // of run time lets it finish, so the next load does not count it among its own hint windows.
      toolkit::windows::WindowsManager::CloseAll();
      ctx.RunFor(1.0f);
    }
    ASSERT_TRUE(ctx.LoadScene(Level(withTutorial)));
    GameManager::Instance->LevelStart();  // hints wait for the start
    ctx.Step(2);
  }
  PlayerController* Player() { return GameManager::Instance->Player<PlayerController>(); }
  // Teleports rather than walks, so triggers in between are not touched: going from z = 5 to 15
  // never enters "Catch" at 10. The three frames give the trigger time to react before the test
  // looks at the result.
  void WalkTo(float z) {
    Player()->TeleportPlayerTo({0, 0.1f, z});
    ctx.Step(3);
  }
  // The index is zero-based while the names start at one: Target(0) is "T1".
  CaptureObjectBase* Target(int i) {
    return ctx.Find("T" + std::to_string(i + 1))->GetComponent<CaptureObjectBase>();
  }
  TutorialManager* Manager() { return ctx.Find("Tutorial")->GetComponent<TutorialManager>(); }
  // The hint windows in the container: open ones, or all of them.
  std::vector<HintWindowBase*> HintWindows(bool includeClosing = false) {
    std::vector<HintWindowBase*> out;
    // Fading windows are still children of the container. Skipping them by default makes an empty
    // result mean that no hint is up, even in the very frame the close began.
    for (platform::Transform* t : toolkit::windows::WindowsManager::Instance()->windowsContainer->Children())
      if (auto* w = t->gameObject().GetComponent<HintWindowBase>(); w && (includeClosing || !w->IsClosing()))
        out.push_back(w);
    return out;
  }
  // Picks the field by its key, in the order the events were recorded. A record without a "text"
  // field adds nothing, and one whose text is not a string makes std::get throw.
  std::vector<std::string> Texts(const std::string& event) {
    std::vector<std::string> out;
    for (const platform::TraceRecord* r : trace.Named(event))
      for (auto& [key, value] : r->fields)
        if (key == "text") out.push_back(std::get<std::string>(value));
    return out;
  }
};

TEST_F(TutorialTest, ASegmentShowsItsHintOnceAllTargetsAreCapturedInAnyOrderAndOnlyOnce) {
  // next_permutation visits every order only when it starts from the sorted one. It gives 3! = 6
  // rounds, from 012 to 210, and then returns false.
  std::array<int, 3> order{0, 1, 2};
  do {
    SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
    // The recorder lives through all six rounds, so without this the counts of exactly one below
    // would fail from the second round on.
    trace.Clear();
    Load();
    Target(order[0])->Capture();
    Target(order[1])->Capture();
    EXPECT_TRUE(trace.Named("TutorialStep").empty());
    EXPECT_TRUE(HintWindows().empty());
    Target(order[2])->Capture();
    ASSERT_EQ(trace.Named("TutorialStep").size(), 1u);
    // The step's first field carries the name of the segment's object, not the hint text.
    EXPECT_EQ(std::get<std::string>(trace.Named("TutorialStep")[0]->fields[0].second), "Throw");
    EXPECT_EQ(Texts("HintShown"), std::vector<std::string>{"throw"});
    ASSERT_EQ(HintWindows().size(), 1u);
    EXPECT_EQ(HintWindows()[0]->HintText(), "throw");

    // Released and caught again: the segment is done.
    Target(order[2])->ResetCaptureProgress();
    Target(order[2])->Capture();
    EXPECT_EQ(trace.Named("TutorialStep").size(), 1u);
    EXPECT_EQ(Texts("HintShown").size(), 1u);
  } while (std::next_permutation(order.begin(), order.end()));
}

// Capturing all three shows the hint, and then the pushes are counted: the event count goes 0, 0,
// 1 for the first three and 2 for the repeated one. The hide is traced only once, because by then
// there is no hint left to clear.
TEST_F(TutorialTest, TheHintClearsWhenTheLastTargetIsThrownAndEveryLaterThrowClearsAgain) {
  Load();
  auto* segment = ctx.Find("Tutorial/Throw")->GetComponent<TutorialSegment>();
  int pulled = 0;
  segment->allTargetsPulled.AddListener([&] { ++pulled; });
  for (int i = 0; i < 3; ++i) Target(i)->Capture();
  Target(0)->Push();
  Target(1)->Push();
  EXPECT_EQ(pulled, 0);
  EXPECT_EQ(HintWindows().size(), 1u);
  Target(2)->Push();
  EXPECT_EQ(pulled, 1);
  EXPECT_TRUE(HintWindows().empty()) << "closing";
  EXPECT_EQ(Texts("HintHidden"), std::vector<std::string>{"throw"});
  // This target was already thrown and is not captured again first. All targets still count as
  // thrown, so the event fires once more.
  Target(1)->Push();
  EXPECT_EQ(pulled, 2);
  EXPECT_EQ(Texts("HintHidden").size(), 1u) << "nothing was showing";
}

TEST_F(TutorialTest, ALaterTriggerReplacesTheTextInTheSameWindow) {
  Load();
  WalkTo(5);
  ASSERT_EQ(HintWindows().size(), 1u);
  HintWindowBase* window = HintWindows()[0];
  EXPECT_EQ(window->HintText(), "walk");
  EXPECT_FALSE(ctx.Find("Tutorial/Walk")) << "a plain trigger goes at once";
  WalkTo(15);
  // Fading windows are included here, so this also rules out that the first window was closed and
  // a second one opened beside it.
  ASSERT_EQ(HintWindows(true).size(), 1u);
  EXPECT_EQ(HintWindows()[0], window);
  EXPECT_EQ(window->HintText(), "run");
  EXPECT_EQ(Texts("HintShown"), (std::vector<std::string>{"walk", "run"}));
  EXPECT_TRUE(Texts("HintHidden").empty()) << "a plain trigger leaves its hint up";
}

TEST_F(TutorialTest, AnAutoHidingTriggerReEnteredFiresOnceAndHidesOnce) {
  Load();
  WalkTo(10);
  // z = 8 lies outside the box that starts at 9.5, so the next call is a real second entry and not
  // a continued stay.
  WalkTo(8);
  WalkTo(10);  // back in before it hides
  EXPECT_EQ(Texts("HintShown"), std::vector<std::string>{"catch"});
  ASSERT_NE(ctx.Find("Tutorial/Catch"), nullptr) << "still waiting to hide";
  ctx.RunFor(1.1f);
  EXPECT_EQ(Texts("HintHidden"), std::vector<std::string>{"catch"});
  EXPECT_TRUE(HintWindows().empty());
  EXPECT_EQ(ctx.Find("Tutorial/Catch"), nullptr);
  // Had the second entry started a wait of its own, another hide would show up within this extra
  // second.
  ctx.RunFor(1.0f);
  EXPECT_EQ(Texts("HintShown").size(), 1u);
  EXPECT_EQ(Texts("HintHidden").size(), 1u);
}

// "Catch" is due to hide one second after it is entered. The two half-second runs plus the frames
// spent in WalkTo carry the test just past that point, with "run" put into the window in between.
TEST_F(TutorialTest, AnAutoHideClosesWhateverTheWindowShowsAndTheNextHintOpensAFreshWindow) {
  Load();
  WalkTo(10);
  ctx.RunFor(0.5f);
  WalkTo(15);
  EXPECT_EQ(HintWindows()[0]->HintText(), "run");
  ctx.RunFor(0.5f);
  EXPECT_TRUE(HintWindows().empty()) << "the auto-hide closes the window with the later text in it";
  ASSERT_EQ(HintWindows(true).size(), 1u) << "still fading out";
  // No frame runs between taking this pointer and comparing it below, so the fading window still
  // exists then and its address cannot have been reused by the new one.
  HintWindowBase* closing = HintWindows(true)[0];

  // A hint while the old window is closing gets a window that stays.
  Manager()->UpdateHint("again");
  ASSERT_EQ(HintWindows().size(), 1u);
  EXPECT_NE(HintWindows()[0], closing);
  EXPECT_EQ(HintWindows()[0]->HintText(), "again");
  // Long enough for the old window to finish fading. The one left must be the new window, which
  // shows that neither the old close nor the spent auto-hide reaches it.
  ctx.RunFor(2.0f);
  ASSERT_EQ(HintWindows(true).size(), 1u);
  EXPECT_EQ(HintWindows()[0]->HintText(), "again");
}

TEST_F(TutorialTest, WinningSetsTutorOnlyInALevelWithATutorialManager) {
  for (bool withTutorial : {false, true}) {
    SCOPED_TRACE(withTutorial ? "with a tutorial" : "without");
    // Cleared on each round so that the value read after LevelComplete can only come from this
    // round's win.
    platform::Prefs::SetInt(GameManager::kTutorKey, 0);
    Load(withTutorial);
    GameManager::Instance->LevelComplete();
    EXPECT_EQ(platform::Prefs::GetInt(GameManager::kTutorKey, 0), withTutorial ? 1 : 0);
    EXPECT_EQ(GameManager::IsTutorialComplete(), withTutorial);
  }
}

// The shipped tutorial as a level places it: at the player's start, its segments pointed at the level's
// objects through overrides.
// A player standing in a hint's trigger behind the start window gets the hint once the level starts.
TEST_F(TutorialTest, AHintWaitsForTheLevelToStart) {
  // Loads the scene directly, since Load() would start the level at once and leave nothing to wait
  // for.
  ASSERT_TRUE(ctx.LoadScene(Level(true)));
  Player()->transform().SetPosition(Vector3(0, 0, 5));
  ctx.Step(10);
  EXPECT_TRUE(trace.Lines("HintShown").empty());
  GameManager::Instance->LevelStart();
  // The player has not moved since before the start, so the hint has to come from standing in the
  // trigger, not from a fresh entry.
  ctx.Step(3);
  EXPECT_EQ(trace.Lines("HintShown"), std::vector<std::string>{"HintShown text=walk"});
}

TEST(BasicsTutorial, WalksThePlayerThroughMovingCatchingThrowingAndChains) {
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  TraceRecorder trace;
  platform::Prefs::SetInt(GameManager::kTutorKey, 0);
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Ground", "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]},
  {"template": "Player", "name": "Player", "position": [0, 0, 0], "layer": 9},
  {"name": "Props", "children": [
    {"name": "Crate", "position": [4, 0, 4], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
    {"name": "Barrel A", "position": [4, 0, 8], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
    {"name": "Barrel B", "position": [5, 0, 8], "components": [{"type": "CaptureObjectBase", "isPushable": true}]}]},
  {"template": "Tutorials/Basics", "name": "Tutorial",
   "overrides": [{"path": "Throw", "type": "TutorialSegment", "targets": ["Props/Crate"]},
                 {"path": "Chain", "type": "TutorialSegment", "targets": ["Props/Barrel A", "Props/Barrel B"]}]}]})"));
  GameManager::Instance->LevelStart();  // hints wait for the start
  // Reads the first field whatever its key, which is the text for hint events and the segment's
  // name for "TutorialStep".
  auto texts = [&](const char* event) {
    std::vector<std::string> out;
    for (const platform::TraceRecord* r : trace.Named(event))
      out.push_back(std::get<std::string>(r->fields[0].second));
    return out;
  };
  // Yields an empty string when the manager has no hint window, so comparing with "" below means
  // that no hint is showing.
  auto shown = [&] {
    auto* manager = ctx.Find("Tutorial")->GetComponent<TutorialManager>();
    HintWindowBase* window = manager->HintWindow();
    return window ? window->HintText() : std::string();
  };
  auto object = [&](const std::string& path) { return ctx.Find(path)->GetComponent<CaptureObjectBase>(); };
  auto* player = GameManager::Instance->Player<PlayerController>();
  ASSERT_NE(ctx.Find("Tutorial/Capture/Label"), nullptr);
  platform::Transform* label = &ctx.Find("Tutorial/Capture/Label")->transform();

  ctx.Step(3);
  EXPECT_EQ(shown(), "Drag anywhere to walk") << "the player starts inside the first hint";
  EXPECT_EQ(label->LocalScale(), Vector3()) << "the label waits for the first steps";
  // The player stands still all this time, so the first hint goes away by itself and not because
  // of a move.
  ctx.RunFor(4.2f);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(texts("HintHidden"), std::vector<std::string>{"Drag anywhere to walk"});

  // The exit gate is off until the player has passed the enter gate.
  player->TeleportPlayerTo({0, 0.1f, 6.5f});
  ctx.RunFor(1.0f);
  ASSERT_NE(ctx.Find("Tutorial/Capture"), nullptr);
  EXPECT_EQ(label->LocalScale(), Vector3());
  player->TeleportPlayerTo({0, 0.1f, 2});
  ctx.RunFor(1.0f);
  EXPECT_FLOAT_EQ(label->LocalScale().x, 0.008f) << "grown to its size in the template";

  object("Props/Crate")->Capture();
  EXPECT_EQ(shown(), "Lift your finger to throw");
  object("Props/Crate")->Push();
  EXPECT_EQ(shown(), "");
  // "Chain" has two targets, so one barrel alone must not bring up its hint, whereas the single
  // crate of "Throw" was enough.
  object("Props/Barrel A")->Capture();
  EXPECT_EQ(shown(), "");
  object("Props/Barrel B")->Capture();
  EXPECT_EQ(shown(), "Throw them together: one blast sets off the next");
  object("Props/Barrel A")->Push();
  object("Props/Barrel B")->Push();
  EXPECT_EQ(shown(), "");

  // A Ref tests false once its object is destroyed, so it can be checked after the gate has
  // removed the object. The raw label pointer must not be used beyond that point.
  platform::Ref<platform::GameObject> capture(ctx.Find("Tutorial/Capture"));
  // The same spot as the first attempt at the exit gate, which left the object in place. The only
  // difference is that the enter gate has been passed since.
  player->TeleportPlayerTo({0, 0.1f, 6.5f});
  ctx.RunFor(1.0f);
  EXPECT_FALSE(capture) << "the label shrinks away at the exit gate";
  EXPECT_EQ(texts("TutorialStep"), (std::vector<std::string>{"Throw", "Chain"}));

  GameManager::Instance->LevelComplete();
  EXPECT_EQ(platform::Prefs::GetInt(GameManager::kTutorKey, 0), 1);
}

}  // namespace
}  // namespace game::missions
