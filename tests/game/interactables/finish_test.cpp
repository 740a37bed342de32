// The finish elevator, the finish puzzle and final objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/flow/game_manager.h"
#include "game/interactables/final_object_base_controller.h"
#include "game/interactables/finish_chunk_controller.h"
#include "game/interactables/finish_puzzle_controller.h"
#include "game/interactables/lever_controller.h"
#include "game/missions/mission_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs.h"
#include "tests/game/interactables/interactables_test_support.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace game::interactables {
namespace {

using platform::Quaternion;
using platform::Vector3;
using namespace testing;
using game::player::testing::PlayerScene;

// The finish 6 ahead of the player.
std::string Finish(bool openByDefault) {
  // Starts with a comma because the text is appended to the objects the player scene already has.
  return "," + At("Interactables/FinishElevator", "Finish", {0, 0, 6},
                  R"(, "overrides": [{"type": "FinishChunkController", "isOpenByDefault": )" +
                      std::string(openByDefault ? "true" : "false") + "}]");
}

// A bare finish whose door stands turned, as a level may place it.
constexpr const char* kTurnedDoorFinish = R"(, {"name": "Finish", "position": [0, 0, 6],
    "components": [{"type": "FinishChunkController", "finishTrigger": "Finish/Trigger", "door": "Finish/Door",
                    "elevator": "Finish/Lift", "playerContainer": "Finish/Lift", "doorOpenAngleMultiplier": -90}],
    "children": [{"name": "Door", "position": [0, 0, -2], "rotation": [10, 30, 0]}, {"name": "Lift"},
                 {"name": "Trigger", "position": [0, 1, 0], "components": [
                    {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3]}, {"type": "ColliderListener"}]}]})";

bool SameRotation(Quaternion a, Quaternion b) {
  return std::abs(Quaternion::Dot(a, b)) > 0.9999f;
}

// Follows one exit in order: the gate opens, the player is taken, the gate closes, the ride runs
// and the level is won. Each wait ends between two of these stages, so changing a duration in the
// template can move a check to the wrong side.
TEST(FinishElevator, LiftsThePlayerOutAndWinsTheLevelOnce) {
  PlayerScene s(WithObjects(Finish(true)));
  tether::testing::TraceRecorder trace;
  int wins = 0;
  // The event passes an int that the test ignores; only the number of calls matters.
  s.Game().OnLevelComplete.Add([&](int) { ++wins; });
  auto* finish = s.ctx.Find("Finish")->GetComponent<FinishChunkController>();
  platform::Transform& gate = s.ctx.Find("Finish/Gate")->transform();
  const Quaternion closed = Quaternion::Identity();  // as the template places it
  EXPECT_TRUE(finish->IsEnabled());
  EXPECT_TRUE(finish->activationStuff->ActiveSelf());
  s.ctx.RunFor(0.6f);
  EXPECT_FALSE(SameRotation(gate.LocalRotation(), closed)) << "the gate opened";

  // Puts the player inside the finish, which takes them within 0.2 s.
  s.Player().transform().SetPosition(Vector3(0, 0.3f, 6.2f));
  s.ctx.RunFor(0.2f);
  EXPECT_EQ(trace.Events("FinishReached").size(), 1u);
  EXPECT_EQ(s.Player().transform().Parent(), finish->playerContainer.Get());
  EXPECT_FALSE(s.Cc().Enabled()) << "the player stops and no longer collides";
  s.ctx.RunFor(0.5f);
  EXPECT_TRUE(SameRotation(gate.LocalRotation(), closed)) << "the gate is back at its own angles";
  EXPECT_EQ(wins, 0) << "not before the ride";
  // Brings the time since the player stepped in to 2.3 s. At 0.7 s the gate was closed and no win
  // had been counted.
  s.ctx.RunFor(1.6f);
  EXPECT_EQ(wins, 1);
  EXPECT_GT(s.Position().y, 5.5f) << "lifted out";
  // One more second with the player still on the lift shows that neither the arrival nor the win
  // is repeated.
  s.ctx.RunFor(1.0f);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(trace.Events("FinishReached").size(), 1u);
  EXPECT_EQ(trace.Events("OnLevelComplete").size(), 1u);
}

// The player stands inside before the finish is enabled, so this covers both the refusal and the
// late start.
TEST(FinishElevator, ADisabledFinishIgnoresThePlayerUntilItIsEnabledAndItsDoorClosesToItsOwnAngles) {
  PlayerScene s(WithObjects(kTurnedDoorFinish));
  auto* finish = s.ctx.Find("Finish")->GetComponent<FinishChunkController>();
  platform::Transform& door = s.ctx.Find("Finish/Door")->transform();
  // Read from the scene before anything moves, because this door starts at the angles (10, 30, 0)
  // and not at identity as the gate does.
  const Quaternion closed = door.LocalRotation();
  // The trigger reaches from z 4.5 to 7.5 and from y 0 to 2 in the world, so this spot is well
  // inside it.
  s.Player().transform().SetPosition(Vector3(0, 0.3f, 6.2f));
  s.ctx.RunFor(0.5f);
  EXPECT_FALSE(finish->IsFinished());
  EXPECT_EQ(s.Player().transform().Parent(), nullptr);
  EXPECT_TRUE(s.Cc().Enabled());
  // The player does not move after this call, so there is no new entry; the finish has to find
  // someone who is already in the trigger.
  finish->EnableFinish();
  s.ctx.RunFor(0.2f);
  EXPECT_TRUE(finish->IsFinished()) << "a player already waiting inside is taken";
  s.ctx.RunFor(0.6f);
  // Losing only the 10 degree tilt would give a dot product of about cos(5°) = 0.9962, which is
  // below the limit in SameRotation, so the check would catch it.
  EXPECT_TRUE(SameRotation(door.LocalRotation(), closed))
      << "closed to the angles it had, not to a rotation with one component zeroed";
}

// The number of levers the puzzle waits for; zero is a case of its own.
struct PuzzleCase {
  int levers;
};
class FinishPuzzle : public ::testing::TestWithParam<PuzzleCase> {};

// Pulls the levers one by one and looks at the finish halfway through and after each turn.
TEST_P(FinishPuzzle, EnablesItsFinishWhenTheLastLeverHasTurned) {
  const int count = GetParam().levers;
  // The finish starts closed, so only the puzzle can enable it.
  std::string objects = Finish(false);
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string name = "L" + std::to_string(i);
    objects += "," + At("Interactables/Lever", name, {-4.0f + 2 * i, 0, 2});
    // Builds the quoted names with a comma before each one but the first: three levers give "L0",
    // "L1", "L2", and none gives an empty array.
    list += (i ? ", \"" : "\"") + name + "\"";
  }
  objects += R"(, {"name": "Puzzle", "components": [{"type": "FinishPuzzleController",
      "finishChunkController": "Finish", "levers": [)" +
             list + "]}]}";
  PlayerScene s(WithObjects(objects));
  auto* finish = s.ctx.Find("Finish")->GetComponent<FinishChunkController>();
  EXPECT_EQ(finish->IsEnabled(), count == 0) << "a puzzle without levers opens at once";
  for (int i = 0; i < count; ++i) {
    // At 0.3 s the lever is still turning and at 0.6 s it has finished. The first check shows that
    // a push alone does not count, the second that only the last finished lever does: with three
    // levers, i = 2.
    s.ctx.Find("L" + std::to_string(i))->GetComponent<LeverController>()->Push();
    s.ctx.RunFor(0.3f);
    EXPECT_FALSE(finish->IsEnabled()) << "lever " << i << " is still turning";
    s.ctx.RunFor(0.3f);
    EXPECT_EQ(finish->IsEnabled(), i == count - 1) << "after lever " << i;
  }
}

// The cases are named 0Levers and 3Levers.
INSTANTIATE_TEST_SUITE_P(Levers, FinishPuzzle, ::testing::Values(PuzzleCase{0}, PuzzleCase{3}),
                         [](const auto& info) { return std::to_string(info.param.levers) + "Levers"; });

// Snatches the object three times: the first changes nothing, the second destroys it and moves the
// mission from stage 0 to 1, the third is ignored.
TEST(FinalObject, CompletesTheStageOnTheSecondSnatchOnly) {
  // Declared before the context so that it is destroyed after it; the scene has these preferences
  // for its whole life.
  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{RegisterTestTypes};
  // There are three stages so that one is left after stage 1. If the third snatch counted, the
  // index could still rise to 2, so staying at 1 proves that it was ignored.
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "missionManager": "Mission"}]},
      {"name": "Mission", "components": [{"type": "MissionManager"}], "children": [
        {"name": "One", "components": [{"type": "MissionStage"}]},
        {"name": "Two", "components": [{"type": "MissionStage"}]},
        {"name": "Three", "components": [{"type": "MissionStage"}]}]},
      {"name": "Target", "components": [{"type": "FinalObjectBaseController"}]}]})"));
  ctx.Step(2);
  auto* target = ctx.Find("Target")->GetComponent<FinalObjectBaseController>();
  int destroyed = 0;
  target->OnObjectDestroyed.AddListener([&] { ++destroyed; });
  target->OnObjectSnatched();
  EXPECT_EQ(game::missions::MissionManager::CurrentStageIndex(), 0);
  target->OnObjectSnatched();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(game::missions::MissionManager::CurrentStageIndex(), 1);
  // Lets frames pass first, so the third snatch is refused in a later frame too and not just in
  // the one that destroyed the object.
  ctx.Step(2);
  target->OnObjectSnatched();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(game::missions::MissionManager::CurrentStageIndex(), 1);
}

}  // namespace
}  // namespace game::interactables
