/*
 * Checks event subscription, seeded random numbers and transform parenting against fixed expected
 * values. The event tests let handlers append to a shared log or raise a counter, invoke the
 * event, and compare what was recorded, so both the order and the number of calls are covered.
 * Tests that work with game objects create an engine fixture first and make the objects
 * afterwards; the others run without one.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace platform;

// Each call leaves tag * 100 + v in the log, so an entry shows both who was called and with what:
// tag 2 and value 6 give 206.
struct Listener : Component {
  std::vector<int>* log = nullptr;
  int tag = 0;
  void OnValue(int v) { log->push_back(tag * 100 + v); }
};

TEST(EventTest, OrderDuplicatesRemovalAndDestroyedSubscribers) {
  tether::testing::EngineFixture ctx;
  std::vector<int> log;
  auto* a = GameObject::Create("A")->AddComponent<Listener>();
  auto* b = GameObject::Create("B")->AddComponent<Listener>();
  a->log = b->log = &log;
  a->tag = 1;
  b->tag = 2;
  Event<int> e;
  e.Add(a, &Listener::OnValue);
  e.Add(b, &Listener::OnValue);
  e.Add(a, &Listener::OnValue);  // the same handler twice is called twice
  int id = e.Add([&](int v) { log.push_back(v); });
  e.Invoke(5);
  EXPECT_EQ(log, (std::vector<int>{105, 205, 105, 5}));

  log.clear();
  // Of the two entries for a the earlier one goes, so b now comes first and the log reads 206,
  // 106.
  e.Remove(a, &Listener::OnValue);  // removes one occurrence
  e.Remove(id);
  e.Invoke(6);
  EXPECT_EQ(log, (std::vector<int>{206, 106}));

  log.clear();
  DestroyImmediate(&b->gameObject());
  e.Invoke(7);
  EXPECT_EQ(log, (std::vector<int>{107}));
}

TEST(EventTest, SubscribersAddedDuringRaiseWaitForTheNextOne) {
  Event<> e;
  int late = 0;
  // Each raise adds one more inner handler. The first raise must leave late at 0; the second calls
  // the one handler added before it, giving 1, and adds another that has not been called yet.
  e.Add([&] { e.Add([&] { ++late; }); });
  e.Invoke();
  EXPECT_EQ(late, 0);
  e.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(RandomTest, SeedGivesTheSameSequenceAndRangesHold) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 10));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), first[i]);
  for (int i = 0; i < 1000; ++i) {
    int n = Random::Range(-3, 3);
    EXPECT_GE(n, -3);
    EXPECT_LT(n, 3);
    float f = Random::Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
    EXPECT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-4f);
  }
  // An empty range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(TransformTest, WorldValuesFollowParentsAndReparentKeepsWorldPose) {
  tether::testing::EngineFixture ctx;
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", &parent->transform());
  parent->transform().SetPosition({1, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});
  Vector3 p = child->transform().Position();
  EXPECT_NEAR(p.x, 3, 1e-5f);  // forward of a parent turned 90 degrees is +x, scaled by 2
  EXPECT_NEAR(p.z, 0, 1e-5f);
  uint32_t v = child->transform().Version();
  parent->transform().SetPosition({0, 0, 0});
  EXPECT_NE(child->transform().Version(), v);  // a parent's move counts as the child's change
  child->transform().SetParent(nullptr, true);
  // With the parent at the origin the child sits at 0 + 2 * 1 = 2, and detaching must keep that.
  EXPECT_NEAR(child->transform().Position().x, 2, 1e-5f);
  EXPECT_NEAR(child->transform().LossyScale().x, 2, 1e-5f);
  EXPECT_EQ(Engine::Get().Find("C"), child);
  EXPECT_EQ(parent->transform().Find("C"), nullptr);

  // A child written but never read back: the next move above must still count as its change.
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetLocalPosition({0, 0, 2});
  v = child->transform().Version();
  parent->transform().SetPosition({1, 0, 0});
  EXPECT_NE(child->transform().Version(), v);
}

}  // namespace
