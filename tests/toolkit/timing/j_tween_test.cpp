#include "toolkit/timing/j_tween.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace toolkit::timing {
namespace {

using tether::testing::EngineFixture;

// Frames until the callback ran, or -1.
int FramesUntilCalled(EngineFixture& f, const bool& called, int maxFrames) {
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
  f.Step();
  bool called = false;
  const float realStart = platform::Time::UnscaledTime();
  JTween::DoAfter(1, [&] { called = true; });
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
  f.Step(8);
  EXPECT_TRUE(called);
}

TEST(JTweenDoAfter, BrokenDelayStillCallsBackAndEmptyCallbackIsIgnored) {
  EngineFixture f;
  int calls = 0;
  JTween::DoAfter(std::numeric_limits<float>::quiet_NaN(), [&] { ++calls; });
  JTween::DoAfter(-3, [&] { ++calls; });
  JTween::DoAfter(1, {});
  f.Step();
  EXPECT_EQ(calls, 2);
  f.Step(120);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace toolkit::timing
