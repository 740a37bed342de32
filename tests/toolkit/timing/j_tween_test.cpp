/*
 * Checks when delayed callbacks run and when they are dropped, by scheduling them and stepping a
 * headless engine by hand. Callbacks fire inside a step, never inside DoAfter, and their delay is
 * counted in game time. A call may be tied to an owner, and then it lasts only as long as that
 * owner does.
 */
#include "toolkit/timing/j_tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"
#include "toolkit/timing/temp_behaviour.h"

namespace toolkit::timing {
namespace {

using tether::testing::EngineFixture;

// Frames until the callback ran, or -1.
int FramesUntilCalled(EngineFixture& f, const bool& called, int maxFrames) {
  // The flag is taken by reference because the callback sets it during Step. Counting starts at 1,
  // so a call in the first frame returns 1.
  for (int i = 1; i <= maxFrames; ++i) {
    f.Step();
    if (called) return i;
  }
  return -1;
}

TEST(JTweenDoAfter, NeverRunsInsideTheCallAndRunsOnTheNextUpdateForZeroDelay) {
  EngineFixture f;
  int calls = 0;
  JTween::DoAfter(0, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  f.Step();
  EXPECT_EQ(calls, 1);
  f.Step(10);
  EXPECT_EQ(calls, 1);
}

TEST(JTweenDoAfter, WaitsOnGameTimeSoHalfTimeScaleDoublesTheRealWait) {
  EngineFixture f(0.01f);
  platform::Time::SetTimeScale(0.5f);
  // One frame passes at the new scale before the start time is read.
  f.Step();
  bool called = false;
  const float realStart = platform::Time::UnscaledTime();
  JTween::DoAfter(1, [&] { called = true; });
  // Each 0.01 s frame adds 0.005 s of game time, so a delay of 1 takes about 200 frames, or 2 real
  // seconds. The limit of 400 leaves ample room.
  const int frames = FramesUntilCalled(f, called, 400);
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(platform::Time::UnscaledTime() - realStart, 2.0f, 0.02f);
}

TEST(JTweenDoAfter, HoldsWhileTimeIsStopped) {
  EngineFixture f;
  platform::Time::SetTimeScale(0);
  bool called = false;
  JTween::DoAfter(0.1f, [&] { called = true; });
  f.Step(120);
  EXPECT_FALSE(called);
  platform::Time::SetTimeScale(1);
  // A delay of 0.1 s is about 6 frames at 1/60 s. The 120 stopped frames must not count towards
  // it.
  f.Step(8);
  EXPECT_TRUE(called);
}

TEST(JTweenDoAfter, BrokenDelayStillCallsBackAndEmptyCallbackIsIgnored) {
  EngineFixture f;
  int calls = 0;
  JTween::DoAfter(std::numeric_limits<float>::quiet_NaN(), [&] { ++calls; });
  JTween::DoAfter(-3, [&] { ++calls; });
  // Invoking an empty std::function throws, so this call must never reach the point of running.
  // The 120 frames below go well past its one-second delay.
  JTween::DoAfter(1, {});
  f.Step();
  EXPECT_EQ(calls, 2);
  f.Step(120);
  EXPECT_EQ(calls, 2);
}

// Each way an owner can go before its call is due; the call must be dropped, and a call tied to a living
// object beside it still runs.
TEST(JTweenDoAfter, CallTiedToAnOwnerIsDroppedOnceTheOwnerIsDestroyed) {
  struct Case {
    const char* name;
    std::function<void(platform::GameObject& parent, TempBehaviour& owner)> destroy;
  };
  const Case cases[] = {
      {"the owner component", [](platform::GameObject&, TempBehaviour& c) { platform::Destroy(&c); }},
      {"the owner's object", [](platform::GameObject&, TempBehaviour& c) { c.Destroy(); }},
      {"the owner's parent", [](platform::GameObject& p, TempBehaviour&) { platform::Destroy(&p); }},
      {"at once",
       [](platform::GameObject&, TempBehaviour& c) { platform::DestroyImmediate(&c.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine for each case keeps objects and pending calls from carrying over to the next.
    EngineFixture f;
    platform::GameObject* parent = f.engine().CreateGameObject("Parent");
    auto* owner = TempBehaviour::Create("Owner");
    // The owner hangs under the parent so that destroying the parent takes the owner with it.
    owner->gameObject().transform().SetParent(&parent->transform());
    auto* bystander = TempBehaviour::Create("Bystander");
    int ownerCalls = 0, bystanderCalls = 0;
    JTween::DoAfter(
        0.2f, [&] { ++ownerCalls; }, owner);
    JTween::DoAfter(
        0.2f, [&] { ++bystanderCalls; }, bystander);
    // Three frames are 0.05 s, so both calls are still waiting when the owner goes. The 30 frames
    // afterwards add 0.5 s and carry the clock past the 0.2 s delay.
    f.Step(3);
    c.destroy(*parent, *owner);
    f.Step(30);
    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(bystanderCalls, 1);
  }
}

TEST(JTweenDoAfter, SceneUnloadDropsCallsOfItsObjectsButNotOfSurvivorsOrUntiedCalls) {
  EngineFixture f;
  auto* inScene = TempBehaviour::Create("InScene");
  auto* survivor = TempBehaviour::Create("Survivor");
  platform::DontDestroyOnLoad(&survivor->gameObject());
  std::vector<std::string> ran;
  JTween::DoAfter(
      0.1f, [&] { ran.push_back("scene"); }, inScene);
  JTween::DoAfter(
      0.1f, [&] { ran.push_back("survivor"); }, survivor);
  JTween::DoAfter(0.1f, [&] { ran.push_back("untied"); });
  JTween::DoAfter(
      0.1f, [&] { ran.push_back("null owner"); }, nullptr);
  // One frame is short of the 0.1 s delay, so all four calls are pending when the scene unloads.
  f.Step();
  f.engine().UnloadScene();
  f.Step(30);
  // A null owner counts as no owner, not as a destroyed one. The remaining calls share a delay and
  // run in the order they were made.
  EXPECT_EQ(ran, (std::vector<std::string>{"survivor", "untied", "null owner"}));
}

}  // namespace
}  // namespace toolkit::timing
