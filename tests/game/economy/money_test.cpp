/*
 * Tests how money gets from coins into the level total and onto the score display, using real
 * templates in a running scene. Collecting a coin raises the total in StatsManager at once, while
 * the counter follows only when the coin has flown to the icon, so the two are checked at
 * different times. Other tests cover the sources of coins, which are a fountain with timed jumps
 * and boxes that spill when broken, and a bag that adds no money. Each test starts with a fresh
 * StatsManager from SetUp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/destructibles/barrels/barrels_types.h"
#include "game/destructibles/i_destructible.h"
#include "game/economy/around_point_money_spawner.h"
#include "game/economy/destructible_object_money_spawner.h"
#include "game/economy/economy_types.h"
#include "game/economy/i_money_counter.h"
#include "game/economy/money_bag.h"
#include "game/economy/money_controller.h"
#include "game/economy/stats_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"
#include "toolkit/windows/windows_manager.h"

namespace game::economy {
namespace {

using platform::GameObject;
using platform::Vector3;
using tether::testing::SceneTestContext;

// Stands in for the score window: an icon anchor and the counter's last value.
class FakeCounter : public platform::Component, public IMoneyCounter {
 public:
  platform::Transform* MoneyIconWorldPos() override { return icon; }
  void UpdateMoneyCountText(int value) override { shown.push_back(value); }
  platform::Transform* icon = nullptr;
  // Keeps each value in the order it came, so a test sees the single steps and not just the final
  // total.
  std::vector<int> shown;
};

struct MoneyTest : ::testing::Test {
  tether::testing::ScopedMemoryPrefs prefs;
  // Barrel types are registered next to the economy ones because a test spawns a barrel template.
  // Frames last 1/50 s.
  SceneTestContext ctx{{RegisterTypes, game::destructibles::RegisterBarrelTypes}, 1.0f / 50.0f};
  StatsManager* stats = nullptr;

  void SetUp() override {
    ctx.Spawn(R"({"objects": [{"name": "Stats", "components": [{"type": "StatsManager"}]}]})");
    stats = StatsManager::Instance.Get();
    // A fatal failure in SetUp keeps the test body from running, so the tests use stats without
    // checking it.
    ASSERT_NE(stats, nullptr);
  }
  // Call this before coins are collected if the test needs them to fly; without a counter a coin
  // just counts and disappears. The icon is an object of its own outside the window, so the
  // container's transform can't shift it from iconAt.
  FakeCounter* OpenCounter(Vector3 iconAt) {
    toolkit::windows::WindowsManager* windows = toolkit::windows::WindowsManager::Instance();
    EXPECT_NE(windows, nullptr);
    GameObject* window = GameObject::Create("FakeScoreWindow", windows->windowsContainer.Get());
    auto* counter = window->AddComponent<FakeCounter>();
    GameObject* icon = GameObject::Create("Icon");
    icon->transform().SetPosition(iconAt);
    counter->icon = &icon->transform();
    return counter;
  }
  MoneyController* Coin(Vector3 at) {
    GameObject* go =
        ctx.Spawn(R"({"objects": [{"template": "Economy/Coin", "position": [)" + std::to_string(at.x) + "," +
                  std::to_string(at.y) + "," + std::to_string(at.z) + "]}]}");
    auto* coin = go->GetComponent<MoneyController>();
    // Without gravity the coin stays at the given point until something collects it.
    go->GetComponent<platform::Rigidbody>()->useGravity = false;
    return coin;
  }
};

TEST_F(MoneyTest, CoinsCountAtOnceAndRaiseTheCounterWhenTheyLand) {
  FakeCounter* counter = OpenCounter(Vector3(0, 10, 0));
  std::vector<int> changes;
  stats->OnMoneyChange.Add([&](int v) { changes.push_back(v); });
  ctx.Spawn(R"({"objects": [{"template": "Economy/CoinCollector", "position": [0, 0, 0]}]})");
  // Refs and not raw pointers, because the test asks later whether the coins still exist.
  platform::Ref<MoneyController> coins[] = {Coin({0.5f, 0, 0}), Coin({-0.5f, 0, 0}), Coin({0, 0, 0.5f})};
  ctx.Step(2);
  EXPECT_EQ(stats->LvlMoney(), 3) << "all three are in the trigger on the first step";
  // One event per coin with the new total, not a single event with the sum.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(counter->shown.empty()) << "the counter waits for the coins to arrive";
  for (auto& c : coins) ASSERT_TRUE(c);
  ctx.RunFor(0.32f);
  EXPECT_EQ(counter->shown, (std::vector<int>{1, 2, 3}));
  for (auto& c : coins) EXPECT_FALSE(c) << "arrived coins are gone";
  EXPECT_EQ(stats->LvlMoney(), 3);
}

TEST_F(MoneyTest, ACoinReportedTwiceBeforeItsFlightCountsOnce) {
  OpenCounter(Vector3(0, 10, 0));
  MoneyController* coin = Coin({0, 0, 0});
  // Both calls come with no frame between them, so the coin itself must remember that it was
  // taken.
  coin->Collect();
  coin->Collect();  // a second physics step in the same frame
  EXPECT_EQ(stats->LvlMoney(), 1);
}

TEST_F(MoneyTest, WithoutAScoreWindowTheMoneyCountsAndTheCoinGoes) {
  platform::Ref<MoneyController> coin = Coin({0, 0, 0});
  coin->Collect();
  ctx.Step();
  EXPECT_EQ(stats->LvlMoney(), 1);
  EXPECT_FALSE(coin);
}

TEST_F(MoneyTest, AroundPointDirectionsAlternateAndSpread) {
  // Measured from the first value of 90, the offsets are 0, -45, +90 and -135: the index times 45,
  // added for even and subtracted for odd indices.
  const float expected[] = {90, 45, 180, -45};
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(AroundPointMoneySpawner::JumpDirection(i, 4, 360, 90), expected[i]);
}

TEST_F(MoneyTest, AroundPointCoinsAppearJumpAndBecomeCollectableLate) {
  GameObject* fountain = ctx.Spawn(R"({"objects": [{"template": "Economy/CoinFountain", "overrides": [
      {"type": "AroundPointMoneySpawner", "moneyCount": 2, "stepDuration": 5, "startDelay": 1.5,
       "delayBetweenSteps": 0.1, "distance": 2, "stepPercentAllowCollect": 0.85}]}]})");
  auto* spawner = fountain->GetComponent<AroundPointMoneySpawner>();
  spawner->SpawnMoney();
  ctx.RunFor(1.4f);
  EXPECT_TRUE(spawner->SpawnedMoneys().empty()) << "nothing before the start delay";
  // Now 1.6 s after the call: the first coin was due at 1.5 s and the second 0.1 s later.
  ctx.RunFor(0.2f);
  ASSERT_EQ(spawner->SpawnedMoneys().size(), 2u);
  platform::Ref<MoneyController> first = spawner->SpawnedMoneys()[0];
  EXPECT_FALSE(first->IsCanBeCollected());
  // Stops at 5.65 s, just before the first coin may be taken. That moment is the start delay of
  // 1.5 plus 85 percent of the 5 s jump, 1.5 + 4.25 = 5.75, and the next run ends at 5.85 s.
  ctx.RunFor(5.75f - 1.6f - 0.1f);
  EXPECT_FALSE(first->IsCanBeCollected());
  ctx.RunFor(0.2f);
  EXPECT_TRUE(first->IsCanBeCollected()) << "collectable from 5.75 s after the call";
  EXPECT_TRUE(first->gameObject().ActiveSelf());

  // A second call takes away the coins of the first that are still there.
  spawner->SpawnMoney();
  ctx.Step();
  EXPECT_FALSE(first);
}

TEST_F(MoneyTest, ARestartWithinTheSpawnDelayLeavesNoStrayCoins) {
  GameObject* fountain = ctx.Spawn(R"({"objects": [{"template": "Economy/CoinFountain"}]})");
  fountain->GetComponent<AroundPointMoneySpawner>()->SpawnMoney();
  ctx.Step();
  // The scene changes one frame after the call, while the coins are still pending. A spawn that
  // outlived its scene would leave a coin behind in the new one.
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Next level"}]})"));
  ctx.RunFor(3.0f);
  EXPECT_EQ(platform::FindObjectOfType<MoneyController>(true), nullptr);
}

TEST_F(MoneyTest, DestructibleSpawnerChanceCountsOutcomes) {
  int carries = 0;
  for (int draw = 0; draw <= 100; ++draw) carries += DestructibleObjectMoneySpawner::CarriesCoins(50, draw);
  // The loop makes 101 draws, 0 to 100, and a chance of 50 wins 51 of them because the comparison
  // includes the chance itself. For the same reason a chance of 0 still carries coins on a draw of
  // 0.
  EXPECT_EQ(carries, 51);
  EXPECT_TRUE(DestructibleObjectMoneySpawner::CarriesCoins(0, 0));
  EXPECT_TRUE(DestructibleObjectMoneySpawner::CarriesCoins(100, 100));
}

TEST_F(MoneyTest, ABrokenBoxSpillsItsCoinsAndTheCollectorTakesThemAll) {
  OpenCounter(Vector3(0, 10, 0));
  ctx.Spawn(R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
      "components": [{"type": "BoxCollider"}]}]})");
  GameObject* box = ctx.Spawn(R"({"objects": [{"template": "Economy/CoinBox", "position": [0, 0.5, 0],
      "overrides": [{"type": "DestructibleObjectMoneySpawner", "moneyCount": 4}]}]})");
  auto* spawner = box->GetComponent<DestructibleObjectMoneySpawner>();
  ASSERT_NE(spawner, nullptr);
  // The coins exist as soon as the box is spawned, which lets the test set their score before the
  // box breaks.
  ASSERT_EQ(spawner->SpawnedMoneys().size(), 4u);
  for (auto& coin : spawner->SpawnedMoneys()) {
    EXPECT_FALSE(coin->gameObject().ActiveSelf()) << "hidden until the box breaks";
    coin->score = 5;
  }
  ctx.Spawn(R"({"objects": [{"template": "Economy/CoinCollector", "position": [0, 0.5, 0],
      "overrides": [{"type": "SphereCollider", "radius": 6}]}]})");
  ctx.Step();
  // The collector's trigger already covers the box, so a total of zero shows that hidden coins
  // can't be taken through it.
  EXPECT_EQ(stats->LvlMoney(), 0);
  box->GetComponent<game::destructibles::IDestructible>()->DestroyObject();
  ctx.RunFor(1.0f);
  // Four coins at 5 each.
  EXPECT_EQ(stats->LvlMoney(), 20);
}

// One barrel's blast breaks two coin boxes: every coin they spill lands in the total, and the trace adds up.
TEST_F(MoneyTest, ABarrelChainThroughTwoCoinBoxesRaisesTheTotalByEveryCoin) {
  // Has to exist before the first coin is collected, or the sum of the recorded changes would fall
  // short of the total.
  tether::testing::TraceRecorder trace;
  OpenCounter(Vector3(0, 10, 0));
  ctx.Spawn(R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
      "components": [{"type": "BoxCollider"}]}]})");
  GameObject* barrel =
      ctx.Spawn(R"({"objects": [{"template": "Destructibles/Barrel", "position": [0, 0.6, 0]}]})");
  int coins = 0;
  // Strings, because they are pasted straight into the scene text; the boxes stand 1.6 units to
  // either side of the barrel.
  for (const char* x : {"1.6", "-1.6"}) {
    GameObject* box = ctx.Spawn(
        std::string(R"({"objects": [{"template": "Economy/CoinBox", "position": [)") + x +
        R"(, 0.5, 0], "overrides": [{"type": "DestructibleObjectMoneySpawner", "moneyCount": 3}]}]})");
    for (auto& coin : box->GetComponent<DestructibleObjectMoneySpawner>()->SpawnedMoneys()) {
      coin->score = 7;
      ++coins;
    }
  }
  // Guards the 6 * 7 below: with another number of coins the total would be wrong for a reason
  // unrelated to the blast.
  ASSERT_EQ(coins, 6);
  ctx.Spawn(R"({"objects": [{"template": "Economy/CoinCollector", "position": [0, 0.5, 0],
      "overrides": [{"type": "SphereCollider", "radius": 8}]}]})");
  ctx.Step();
  // Only the barrel is broken by hand; the boxes have to break through its explosion.
  barrel->GetComponent<game::destructibles::IDestructible>()->DestroyObject();
  ctx.RunFor(2.0f);
  EXPECT_EQ(stats->LvlMoney(), 6 * 7);
  int sum = 0, last = 0;
  for (const auto& r : trace.Events("MoneyChanged"))
    for (const auto& [key, value] : r.fields) {
      // std::get throws if a field holds another type, so a change of the traced type fails the
      // test instead of being skipped.
      if (key == "delta") sum += std::get<int>(value);
      if (key == "total") last = std::get<int>(value);
    }
  // The changes must add up to the same 42 that the last event reports as its total.
  EXPECT_EQ(sum, 6 * 7);
  EXPECT_EQ(last, 6 * 7);
}

TEST_F(MoneyTest, AMoneyBagIsTakenOnceByThePlayerOnly) {
  GameObject* bag = ctx.Spawn(R"({"objects": [{"template": "Economy/MoneyBag", "position": [0, 0, 0]}]})");
  int collected = 0;
  bag->GetComponent<MoneyBag>()->OnCollect.Add([&] { ++collected; });
  // A body with a collider but no player parts. Gravity is off so that it stays by the bag for all
  // three steps.
  ctx.Spawn(R"({"objects": [{"name": "Crate", "position": [0, 0.5, 0],
      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}]})");
  ctx.Step(3);
  EXPECT_EQ(collected, 0) << "only the player picks it up";
  EXPECT_TRUE(bag->ActiveSelf());
  EXPECT_EQ(stats->LvlMoney(), 0) << "a bag adds no money";
}

}  // namespace
}  // namespace game::economy
