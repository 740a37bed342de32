// The registry: every enemy of the scene in any file order, inactive ones and rooms placed before the first
// frame included, later ones not; the death count with its event and trace; the claw wave; the talk relay.
#include "game/enemies/enemy_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/main_enemy_animation_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/shader.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::EnemyManager;
using platform::Vector3;
using namespace tether::testing::enemies;

// C dies before A, so the trace must follow the order of deaths and not the order in the scene.
// The total stays at 3 because deaths are counted beside it and not taken off it.
TEST(EnemyManagerTest, ThreeEnemiesTwoDeaths) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson + "," +
                   EnemyJson("A", {0, 0, 0}) + "," + EnemyJson("B", {3, 0, 0}) + "," +
                   EnemyJson("C", {6, 0, 0}));
  ASSERT_TRUE(scene.loaded);
  scene.ctx.Step();
  TraceRecorder trace;
  int events = 0;
  EnemyManager& m = *scene.Manager();
  m.OnSomeEnemyIsDeadEvent().Add([&] { ++events; });
  EXPECT_EQ(m.TotalNumberOfEnemies(), 3);
  scene.Enemy("C")->KillEnemy();
  scene.Enemy("A")->KillEnemy();
  EXPECT_EQ(m.TotalNumberOfEnemies(), 3);
  EXPECT_EQ(m.DeadEnemiesCount(), 2);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(
      trace.Lines("OnSomeEnemyIsDead"),
      (std::vector<std::string>{"OnSomeEnemyIsDead enemy=C count=1", "OnSomeEnemyIsDead enemy=A count=2"}));
}

struct OrderCase {
  const char* name;
  std::string objects;
};

// Each order holds three enemies, at least one of them inactive at load, so a registry that
// depended on file order or on active objects alone would miss some.
class EnemyRegistryOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EnemyRegistryOrderTest, SeesEveryEnemyWhateverTheFileOrder) {
  EnemyScene scene(GetParam().objects);
  ASSERT_TRUE(scene.loaded);
  scene.ctx.Step();
  EnemyManager& m = *scene.Manager();
  EXPECT_EQ(m.TotalNumberOfEnemies(), 3);
  // A listed enemy that was inactive counts its death once it is active and dies.
  for (auto* e : scene.ctx.engine().FindObjectsOfType<game::enemies::EnemyController>(true)) {
    // Activation comes before the kill. A final count equal to the total shows that enemies listed
    // while inactive report their deaths too.
    e->gameObject().SetActive(true);
    e->KillEnemy();
  }
  EXPECT_EQ(m.DeadEnemiesCount(), 3);
}

// Held as std::string so that the cases below can join them to literals with +, which two
// character pointers do not allow.
const std::string kGm = kGameManagerJson;
const std::string kMgr = kManagerJson;
INSTANTIATE_TEST_SUITE_P(
    Orders, EnemyRegistryOrderTest,
    ::testing::Values(
        OrderCase{"ManagerFirst", kMgr + "," + kGm + "," + EnemyJson("A", {0, 0, 0}) + "," +
                                      EnemyJson("B", {2, 0, 0}, false) + "," + EnemyJson("C", {4, 0, 0})},
        OrderCase{"ManagerLast", EnemyJson("A", {0, 0, 0}, false) + "," + EnemyJson("B", {2, 0, 0}) + "," +
                                     EnemyJson("C", {4, 0, 0}) + "," + kGm + "," + kMgr},
        OrderCase{"ManagerBetweenWithoutGameManager",
                  EnemyJson("A", {0, 0, 0}) + "," + kMgr + "," + EnemyJson("B", {2, 0, 0}, false) + "," +
                      R"({"name": "Room", "active": false, "children": [)" + EnemyJson("C", {4, 0, 0}) +
                      "]}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A comes with the scene, B and the inactive C are spawned before the first step, which makes 3.
// Spawned arrives after that step and stays out: its death leaves the count at 0, and B's then
// raises it to 1.
TEST(EnemyManagerTest, RoomsPlacedBeforeTheFirstFrameCountAndLaterSpawnsDoNot) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + EnemyJson("A", {0, 0, 0}));
  ASSERT_TRUE(scene.loaded);
  // A generator builds its room after the manager's creation, before anything's first frame.
  ASSERT_NE(scene.ctx.Spawn(Scene(R"({"name": "Room", "children": [)" + EnemyJson("B", {2, 0, 0}) + "," +
                                  EnemyJson("C", {4, 0, 0}, false) + "]}")),
            nullptr);
  scene.ctx.Step();
  ASSERT_NE(scene.ctx.Spawn(Scene(EnemyJson("Spawned", {6, 0, 0}))), nullptr);
  scene.ctx.Step();
  EnemyManager& m = *scene.Manager();
  EXPECT_EQ(m.TotalNumberOfEnemies(), 3);
  scene.Enemy("Spawned")->KillEnemy();
  scene.Enemy("B")->KillEnemy();
  EXPECT_EQ(m.DeadEnemiesCount(), 1);
}

TEST(ClawBendTest, TheWaveSpansMinusPointThreeFiveToPointSevenFive) {
  // The wave has a period of 1, so 7 gives the same as 0 and 3.5 the same as 0.5. A quarter of the
  // way through it is at the middle of its range, (-0.35 + 0.75) / 2 = 0.2.
  const std::vector<std::pair<float, float>> cases = {
      {0, -0.35f}, {1, -0.35f}, {7, -0.35f}, {0.5f, 0.75f}, {3.5f, 0.75f}, {0.25f, 0.2f}, {0.75f, 0.2f}};
  for (auto [u, value] : cases) EXPECT_NEAR(EnemyManager::ClawBend(u), value, 1e-5f) << "u = " << u;
  EXPECT_FLOAT_EQ(EnemyManager::Remap(5, 0, 10, 100, 200), 150);
}

TEST(ClawBendTest, TheManagerPublishesTheWaveEveryFrame) {
  EnemyScene scene(std::string(kGameManagerJson) + R"(, {"name": "Enemies", "components": [
      {"type": "EnemyManager", "clawingSpeed": 3}]})");
  ASSERT_TRUE(scene.loaded);
  for (int i = 0; i < 20; ++i) {
    scene.ctx.Step();
    // The factor 3 has to match the `clawingSpeed` written into the scene above.
    EXPECT_NEAR(platform::Shader::GetGlobalFloat(EnemyManager::kClawBend),
                EnemyManager::ClawBend(platform::Time::GameTime() * 3), 1e-5f);
  }
}

class TalkTest : public ::testing::TestWithParam<int> {};

// Runs 240 frames and checks each one. The value must stay in 0 to count - 1, and a count of 0 is
// treated like 1, so that only 0 is allowed. A change can only be expected from two talks on,
// because a redraw must differ from the last one.
TEST_P(TalkTest, RedrawsADifferentTalkFromTwoChoicesOnAndNeverLogsPerFrame) {
  const int count = GetParam();
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson + R"(, {"name": "Main", "components": [
      {"type": "Animator", "controller": "Animators/Enemy"},
      {"type": "MainEnemyAnimationManager", "mainEnemyAnimator": "Main", "talkAnimCount": )" +
                   std::to_string(count) + "}]}");
  ASSERT_TRUE(scene.loaded);
  auto* talk = scene.ctx.Find("Main")->GetComponent<game::enemies::MainEnemyAnimationManager>();
  auto* animator = scene.ctx.Find("Main")->GetComponent<platform::Animator>();
  // Drops whatever loading wrote, so that the empty log at the end speaks for the 240 frames
  // alone.
  platform::Log::Clear();
  // `previous` starts at 0, so a first frame that already shows another talk counts as a change.
  int changes = 0, previous = 0;
  for (int i = 0; i < 240; ++i) {
    scene.ctx.Step();
    const int value = animator->GetInteger(platform::Animator::StringToHash("talk_type"));
    EXPECT_EQ(value, talk->CurrentTalkAnim());
    EXPECT_GE(value, 0);
    EXPECT_LT(value, std::max(count, 1));
    if (value != previous) {
      ++changes;
      EXPECT_NE(talk->CurrentTalkAnim(), talk->LastTalkAnim());
    }
    previous = value;
  }
  if (count >= 2)
    EXPECT_GT(changes, 0);
  else
    EXPECT_EQ(changes, 0);
  EXPECT_TRUE(platform::Log::Lines().empty());
}

// 0 and 1 leave nothing to switch to, while 3 leaves two other talks to choose from at each
// redraw.
INSTANTIATE_TEST_SUITE_P(Counts, TalkTest, ::testing::Values(0, 1, 3));

}  // namespace
