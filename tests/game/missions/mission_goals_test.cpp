// Mission goals: stars from the count, the stored count across a restart and a win, money bags found at
// the level's start only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_manager.h"
#include "game/missions/enemies_destroy_mission.h"
#include "game/missions/mission_manager.h"
#include "game/missions/money_mission.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "tests/game/missions/missions_test_support.h"
#include "tests/support/scene_test_context.h"

namespace game::missions {
namespace {

using game::flow::GameManager;
using platform::Prefs;
using namespace game::missions::testing;

// The tests feed events to mission goals and check three results: the stars, the progress and the
// count kept in the preferences. Goals are either spawned alone and advanced by hand, or loaded
// with a level whose fake enemies and bags report to them. Completing a stage saves the count, a
// reload reads it back, and a win sets it to zero. The fixture hides the mission windows, so a
// stage change needs no window to be closed first.
struct MissionGoalsTest : ::testing::Test {
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  TraceRecorder trace;
  // The body runs after the members are built, so the context already exists when the windows are
  // hidden.
  MissionGoalsTest() { HideMissionWindows(); }
};

TEST_F(MissionGoalsTest, StarsCountTheThresholdsThatTheProgressReaches) {
  struct Case {
    int target;
    std::vector<float> stars;
    int events;
    int expectedStars;
    float expectedProgress;
  };
  // Progress is events divided by target and is not capped: 12 of 10 gives 1.2. A star counts when
  // progress reaches its threshold, equality included, so 6 of 10 earns 0.3 and 0.6 but not 1.0.
  // With a target of 0 or less progress stays 0, which still earns a threshold of 0.0, hence one
  // star in that row and none for the threshold of 0.5.
  const Case cases[] = {
      {10, {0.3f, 0.6f, 1.0f}, 6, 2, 0.6f}, {10, {0.3f, 0.6f, 1.0f}, 12, 3, 1.2f},
      {10, {0.3f, 0.6f, 1.0f}, 2, 0, 0.2f}, {5, {0.2f, 0.6f, 1.0f}, 3, 2, 0.6f},
      {5, {0.2f, 0.6f, 1.0f}, 5, 3, 1.0f},  {3, {}, 4, 0, 4.0f / 3},
      {0, {0.0f, 0.5f, 1.0f}, 3, 1, 0.0f},  {-2, {0.5f}, 1, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target) + ", " + std::to_string(c.events) + " events");
    // Emptied for each case, so the reports counted below belong to this target alone.
    platform::Log::Clear();
    platform::GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Goal", "components": [
        {"type": "MissionDescription", "missionKey": "goal"}]}]})");
    auto* goal = go->GetComponent<MissionDescription>();
    // Target and thresholds are set on the spawned goal before Init, the order a loaded goal has
    // with its scene data.
    goal->missionTargetValue = c.target;
    for (float s : c.stars) goal->missionStars.push_back({s});
    goal->Init();
    int changes = 0;
    goal->OnProgressChanged.Add([&] { ++changes; });
    for (int i = 0; i < c.events; ++i) goal->UpdateProgress();
    EXPECT_EQ(goal->NumberOfStarsReceived(), c.expectedStars);
    EXPECT_FLOAT_EQ(goal->MissionProgress(), c.expectedProgress);
    // Every event is announced, even past the target: 12 events on a target of 10 give 12 changes.
    EXPECT_EQ(changes, c.events);
    // A target that cannot be divided by is named once.
    int reports = 0;
    for (const auto& line : platform::Log::Lines())
      reports += line.text.find("missionTargetValue") != std::string::npos;
    // Three events on a target of 0 still leave a single report, so the message is not repeated
    // with each update.
    EXPECT_EQ(reports, c.target <= 0 ? 1 : 0);
  }
}

// Three stages, an enemy goal of 5 and no mission windows: the stage changes go on at once.
constexpr const char* kEnemyGoalScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "missionManager": "Mission", "enemyManager": "Enemies"}]},
  {"name": "Enemies", "components": [{"type": "FakeEnemies"}]},
  {"name": "Mission", "components": [{"type": "MissionManager", "mission": "Mission/Goal"}],
   "children": [
     {"name": "Goal", "components": [{"type": "EnemiesDestroyMission", "missionKey": "kills", "missionTargetValue": 5,
       "missionStars": [{"minimumProgressValueToGet": 0.2}, {"minimumProgressValueToGet": 0.6},
                        {"minimumProgressValueToGet": 1.0}]}]},
     {"name": "A", "components": [{"type": "MissionStage"}]},
     {"name": "B", "components": [{"type": "MissionStage"}]},
     {"name": "C", "components": [{"type": "MissionStage"}]}]}]})";

TEST_F(MissionGoalsTest, TheEnemyCountResumesFromTheLastStageCompletionAndAWinClearsIt) {
  auto load = [&] {
    EXPECT_TRUE(ctx.LoadScene(kEnemyGoalScene));
    ctx.Step(2);
  };
  // Looked up anew on each call, because every load replaces the objects and a kept pointer would
  // refer to the previous scene.
  auto enemies = [&] { return ctx.Find("Enemies")->GetComponent<testing::FakeEnemies>(); };
  auto goal = [&] { return ctx.Find("Mission/Goal")->GetComponent<EnemiesDestroyMission>(); };
  load();
  enemies()->Kill(2);
  MissionManager::OfLevel()->CompleteCurrentStage();
  // The default of -1 tells a missing key from a stored number.
  EXPECT_EQ(Prefs::GetInt("kills", -1), 2);
  enemies()->Kill(1);  // in stage 2, then the player dies
  EXPECT_EQ(goal()->CurrentMissionValue(), 3);
  // 3 of 5 is 0.6, which reaches the thresholds 0.2 and 0.6 but not 1.0.
  EXPECT_EQ(goal()->NumberOfStarsReceived(), 2);
  EXPECT_FLOAT_EQ(goal()->MissionProgress(), 0.6f);
  GameManager::Instance->GameOver(true);

  load();  // restart
  EXPECT_EQ(MissionManager::CurrentStageIndex(), 1);
  // The third kill came after the last stage completion and was not saved, so the count falls back
  // from 3 to 2.
  EXPECT_EQ(goal()->CurrentMissionValue(), 2);
  // Resuming from 2, three more kills make 5 of 5 and earn all three stars.
  enemies()->Kill(3);
  EXPECT_EQ(goal()->NumberOfStarsReceived(), 3);
  MissionManager::OfLevel()->CompleteCurrentStage();
  EXPECT_EQ(Prefs::GetInt("kills", -1), 5);
  MissionManager::OfLevel()->CompleteCurrentStage();
  EXPECT_TRUE(GameManager::Instance->IsLevelComplete());
  // The win writes a zero and does not remove the key, otherwise the default of -1 would come
  // back.
  EXPECT_EQ(Prefs::GetInt("kills", -1), 0);
  // The stars are those of the finished count, although the stored count is already zero.
  EXPECT_EQ(trace.Lines("MissionComplete"), std::vector<std::string>{"MissionComplete level=0 stars=3"});

  // Deaths after the goal's scene is gone reach nobody.
  load();
  enemies()->Kill(1);
  // The count is 1 and not 6: the win cleared the saved 5, and the new goal starts from zero.
  EXPECT_EQ(goal()->CurrentMissionValue(), 1);
}

TEST_F(MissionGoalsTest, AMoneyBagInactiveAtTheStartIsNeverCounted) {
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "missionManager": "Mission"}]},
    {"name": "Mission", "components": [{"type": "MissionManager", "mission": "Mission/Goal"}],
     "children": [
       {"name": "Goal", "components": [{"type": "MoneyMission", "missionKey": "bags", "missionTargetValue": 2,
                                        "missionStars": [{"minimumProgressValueToGet": 0.5}]}]},
       {"name": "A", "components": [{"type": "MissionStage"}]}]},
    {"name": "Bag 1", "components": [{"type": "FakeBag"}]},
    {"name": "Bag 2", "active": false, "components": [{"type": "FakeBag"}]}]})"));
  ctx.Step(2);
  auto* goal = ctx.Find("Mission/Goal")->GetComponent<MoneyMission>();
  EXPECT_EQ(goal->moneyBags.size(), 1u);
  platform::GameObject* late = nullptr;
  // Bag 2 is inactive, so it is searched for among the root objects, which include inactive ones.
  for (platform::Transform* t : ctx.engine().Roots())
    if (t->gameObject().Name() == "Bag 2") late = &t->gameObject();
  ASSERT_NE(late, nullptr);
  late->SetActive(true);
  ctx.Step();
  // The goal gathered its bags at the start, so this one is collected without changing the count.
  // Only Bag 1 counts, and 1 of 2 is 0.5, just enough for the star.
  late->GetComponent<testing::FakeBag>()->Collect();
  ctx.Find("Bag 1")->GetComponent<testing::FakeBag>()->Collect();
  EXPECT_EQ(goal->CurrentMissionValue(), 1);
  EXPECT_EQ(goal->NumberOfStarsReceived(), 1);
  GameManager::Instance->LevelStart();
  GameManager::Instance->LevelComplete();
  EXPECT_EQ(Prefs::GetInt("bags", -1), 0);
}

}  // namespace
}  // namespace game::missions
