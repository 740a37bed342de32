// The throw tutorial: its window opens when enough objects are held, the throw closes it, and after the
// showings it asks for it is complete.
#include "game/missions/contraction_tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(ContractionTutorial, ShowsWhileTwoAreHeldAndCompletesAfterTwoShowings) {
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
  auto held = [&](const char* name) -> ICapturable& {
    return *ctx.Find(name)->GetComponent<CaptureObjectBase>();
  };
  int completed = 0;
  tutorial->OnComplete.Add([&] { ++completed; });

  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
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

    tutorial->OnRopeDestroy({}, platform::Vector3());
    EXPECT_FALSE(tutorial->IsShowing());
    EXPECT_FALSE(player->isJoystickDisabled);
    EXPECT_TRUE(tutorial->Window()->IsClosing());
    EXPECT_EQ(completed, showing == 2 ? 1 : 0);
    ctx.RunFor(1.0f);
  }
  // Complete: more captures show nothing.
  tutorial->UpdateTargetsCount(held("A"));
  tutorial->UpdateTargetsCount(held("B"));
  EXPECT_FALSE(tutorial->IsShowing());
  EXPECT_EQ(trace.Named("HintShown").size(), 2u);
  EXPECT_EQ(trace.Named("HintHidden").size(), 2u);

  platform::Ref<platform::GameObject> ref(ctx.Find("Throw Tutorial"));
  GameManager::Instance->LevelComplete();
  ctx.Step(2);
  EXPECT_FALSE(ref) << "gone once the level is won";
}

}  // namespace
}  // namespace game::missions
