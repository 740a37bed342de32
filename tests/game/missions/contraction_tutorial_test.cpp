// The throw tutorial: its window opens when enough objects are held, the throw closes it, and after the
// showings it asks for it is complete.
#include "game/missions/contraction_tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/capture_manager.h"
#include "game/capture/capture_object_base.h"
#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "tests/game/missions/missions_test_support.h"
#include "tests/support/scene_test_context.h"

namespace game::missions {
namespace {

using game::capture::CaptureObjectBase;
using game::capture::ICapturable;
using game::flow::GameManager;
using game::player::PlayerController;
using namespace game::missions::testing;

// Both tests load a small scene with a player, three capturable objects and the tutorial template,
// then drive the tutorial from two sides. The first calls UpdateTargetsCount and OnRopeDestroy
// directly and follows two full showings up to completion and the end of the level. The second
// raises the capture manager's event and pushes the objects, which shows that the tutorial is
// wired to both. In each, the second held object opens the window and the throw closes it while
// the window object itself is still closing.
TEST(ContractionTutorial, ShowsWhileTwoAreHeldAndCompletesAfterTwoShowings) {
  // Declared first and so destroyed last, after the scene that may still use the preferences.
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  TraceRecorder trace;
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"template": "Player", "name": "Player", "layer": 9},
  {"name": "A", "position": [4, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"name": "B", "position": [5, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"name": "C", "position": [6, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"template": "Tutorials/ContractionTutorial", "name": "Throw Tutorial"}]})"));
  ctx.Step(2);
  auto* tutorial = ctx.Find("Throw Tutorial")->GetComponent<ContractionTutorial>();
  auto* player = GameManager::Instance->Player<PlayerController>();
  // Hands the object over as the interface that UpdateTargetsCount takes. Nothing is captured in
  // this test; the tutorial is simply told about the object.
  auto held = [&](const char* name) -> ICapturable& {
    return *ctx.Find(name)->GetComponent<CaptureObjectBase>();
  };
  int completed = 0;
  tutorial->OnComplete.Add([&] { ++completed; });

  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    // A alone must not open the window in the second showing either, so this also proves that the
    // count went back to zero after the first throw.
    tutorial->UpdateTargetsCount(held("A"));
    EXPECT_FALSE(tutorial->IsShowing());
    tutorial->UpdateTargetsCount(held("B"));
    ASSERT_TRUE(tutorial->IsShowing());
    EXPECT_TRUE(player->isJoystickDisabled);
    ASSERT_NE(tutorial->Window(), nullptr);
    EXPECT_EQ(tutorial->Window()->HintText(), tutorial->hintText);
    EXPECT_EQ(tutorial->Window()->gameObject().Name(), "TutorialWindow(Clone)");
    tutorial->UpdateTargetsCount(held("C"));  // a third while showing changes nothing
    EXPECT_EQ(tutorial->ShowCount(), showing);

    // The state flips at once, while the window still reports IsClosing. IsShowing therefore means
    // that the tutorial is waiting for a throw, not that a window is on screen.
    tutorial->OnRopeDestroy({}, platform::Vector3());
    EXPECT_FALSE(tutorial->IsShowing());
    EXPECT_FALSE(player->isJoystickDisabled);
    EXPECT_TRUE(tutorial->Window()->IsClosing());
    // The first throw leaves the counter at 0 and the second raises it to 1, so completion is
    // reported with the closing throw and not when the window opens.
    EXPECT_EQ(completed, showing == 2 ? 1 : 0);
    // Gives the closing window time to go away before the next showing opens another.
    ctx.RunFor(1.0f);
  }
  // Complete: more captures show nothing.
  tutorial->UpdateTargetsCount(held("A"));
  tutorial->UpdateTargetsCount(held("B"));
  EXPECT_FALSE(tutorial->IsShowing());
  // Two showings give two lines each; a window opened after completion would make it three.
  EXPECT_EQ(trace.Named("HintShown").size(), 2u);
  EXPECT_EQ(trace.Named("HintHidden").size(), 2u);

  // The reference turns false when its object is destroyed, which a plain pointer could not tell.
  platform::Ref<platform::GameObject> ref(ctx.Find("Throw Tutorial"));
  GameManager::Instance->LevelComplete();
  ctx.Step(2);
  EXPECT_FALSE(ref) << "gone once the level is won";
}

// Fed by the player's capture manager: held objects count, a static one does not, and the throw (the first
// push of the objects held) closes the window.
TEST(ContractionTutorial, TheCaptureManagerFeedsItAndTheThrowClosesIt) {
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"template": "Player", "name": "Player", "layer": 9,
   "overrides": [{"type": "PlayerController", "captureZone": "Player/Body/CaptureRig/CaptureZone",
                  "captureManager": "Player/Body/CaptureRig"}],
   "children": [{"under": "Body", "template": "Capture/CaptureRig"}]},
  {"name": "A", "position": [4, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"name": "B", "position": [5, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": true}]},
  {"name": "Post", "position": [6, 0, 0], "components": [{"type": "CaptureObjectBase", "isPushable": false}]},
  {"template": "Tutorials/ContractionTutorial", "name": "Throw Tutorial"}]})"));
  ctx.Step(2);
  auto* tutorial = ctx.Find("Throw Tutorial")->GetComponent<ContractionTutorial>();
  auto* manager = ctx.Find("Player/Body/CaptureRig")->GetComponent<game::capture::CaptureManager>();
  ASSERT_NE(manager, nullptr);
  auto object = [&](const char* name) { return ctx.Find(name)->GetComponent<CaptureObjectBase>(); };
  // Captures the object and then raises the manager's event by hand, so no player movement or
  // capture zone is needed. Both calls matter: the first changes the object's own state, the
  // second is what the tutorial listens to.
  auto capture = [&](const char* name) {
    object(name)->Capture();
    manager->OnTargetCaptured.Invoke(*object(name));
  };
  capture("A");
  // Two objects are captured now, but Post is not pushable, so the held count stays at 1 and the
  // window stays shut.
  capture("Post");
  EXPECT_FALSE(tutorial->IsShowing()) << "a static object is not held";
  capture("B");
  ASSERT_TRUE(tutorial->IsShowing());
  // The push of a single held object is enough to close the window; the tutorial does not wait for
  // the others.
  object("A")->Push();
  EXPECT_FALSE(tutorial->IsShowing());
  EXPECT_TRUE(tutorial->Window()->IsClosing());
  object("B")->Push();  // the same throw
  // The push of B arrives when the window is already closing, and must not be taken for another
  // showing or another throw.
  EXPECT_EQ(tutorial->ShowCount(), 1);
  // One showing out of the two that the template asks for, as the first test shows.
  EXPECT_FALSE(tutorial->IsComplete());
}

}  // namespace
}  // namespace game::missions
