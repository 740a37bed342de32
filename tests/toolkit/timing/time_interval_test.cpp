/*
 * Checks intervals, progress and curved values against a game clock that the tests move by hand.
 * An interval stores only a start and a duration, and its progress is worked out from the clock at
 * each query. A curved value maps that progress through a curve onto its min and max once it has
 * been started.
 */
#include "toolkit/timing/time_interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/time.h"
#include "platform/math/animation_curve.h"
#include "tests/support/engine_fixture.h"
#include "toolkit/timing/curved_value.h"
#include "toolkit/timing/progress_mathf.h"

namespace toolkit::timing {
namespace {

using tether::testing::EngineFixture;

// Quarter-second frames keep game time exact.
constexpr float kFrame = 0.25f;

// The clock only moves forward in whole frames, so the target must be a multiple of 0.25 that has
// not yet passed. Any other value fails the exact comparison.
void RunTo(EngineFixture& f, float gameTime) {
  while (platform::Time::GameTime() < gameTime) f.Step();
  ASSERT_EQ(platform::Time::GameTime(), gameTime);
}

TEST(TimeInterval, ReadsTheClockWheneverAsked) {
  EngineFixture f(kFrame);
  const TimeInterval interval(10, 4);
  EXPECT_EQ(interval.endTime(), 14);
  struct Case {
    float now, progress;
    bool ended;
  };
  // Times must ascend, as one engine serves all cases. At 13.75 the progress is 3.75 / 4 = 0.9375,
  // and the end time 14 itself already counts as ended.
  for (const Case& c : {Case{9, 0, false}, Case{12, 0.5f, false}, Case{13.75f, 0.9375f, false},
                        Case{14, 1, true}, Case{15, 1, true}}) {
    RunTo(f, c.now);
    EXPECT_FLOAT_EQ(interval.progress(), c.progress) << "at " << c.now;
    EXPECT_EQ(interval.isEnded(), c.ended) << "at " << c.now;
  }
}

TEST(TimeInterval, FromNowStartsAtTheCurrentGameTime) {
  EngineFixture f(kFrame);
  // Eight quarter-second frames bring the clock to 2, the start time expected below.
  f.Step(8);
  const TimeInterval interval = TimeInterval::FromNow(1);
  EXPECT_EQ(interval.startTime, 2);
  EXPECT_EQ(interval.progress(), 0);
  f.Step(2);
  EXPECT_FLOAT_EQ(interval.progress(), 0.5f);
}

TEST(ProgressMathf, ClampsAndSurvivesDurationsThatAreNotPositive) {
  struct Case {
    float start, duration, current, expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Without a positive duration, progress is a step: 0 before the start (4 against 5) and 1 from
  // the start on. A NaN duration behaves the same way, while a NaN current time gives 0.
  for (const Case& c : {Case{0, 2, 1, 0.5f}, Case{0, 2, -1, 0}, Case{0, 2, 5, 1}, Case{5, 0, 4, 0},
                        Case{5, 0, 5, 1}, Case{5, -1, 6, 1}, Case{5, nan, 6, 1}, Case{0, 2, nan, 0}}) {
    const float p = ProgressMathf::CalcProgress(c.start, c.duration, c.current);
    EXPECT_FALSE(std::isnan(p));
    EXPECT_FLOAT_EQ(p, c.expected) << c.start << " " << c.duration << " " << c.current;
  }
}

TEST(CurvedValue, IsMinUntilStartedThenFollowsTheCurveAndHoldsItsEnd) {
  EngineFixture f(kFrame);
  CurvedValue value;
  value.interval.duration = 2;
  value.curve.min = 2;
  value.curve.max = 6;
  value.curve.curve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FALSE(value.Started());
  EXPECT_EQ(value.Value(), 2);
  // The clock moves to 1 first, so the start time recorded by Start differs from the default
  // state.
  f.Step(4);
  value.Start();
  EXPECT_TRUE(value.Started());
  EXPECT_EQ(value.interval.startTime, 1);
  EXPECT_EQ(value.interval.duration, 2);
  // One second of the two gives progress 0.5, and 2 + 0.5 * (6 - 2) = 4.
  f.Step(4);
  EXPECT_FLOAT_EQ(value.Value(), 4);
  f.Step(20);
  EXPECT_FLOAT_EQ(value.Value(), 6);
  value.Reset();
  EXPECT_FALSE(value.Started());
  EXPECT_EQ(value.Value(), 2);
  EXPECT_EQ(value.interval.startTime, 1);  // Reset leaves the interval alone
}

TEST(CurvedValue, JumpsAtStartWhenTheCurveDoesNotBeginAtZero) {
  EngineFixture f(kFrame);
  CurvedValue value;
  value.interval.duration = 1;
  value.curve.min = 0;
  value.curve.max = 10;
  // The curve is already at 0.5 when progress is 0. The value is therefore min before Start and 0
  // + 0.5 * 10 = 5 right after it, with no frame between.
  value.curve.curve = platform::AnimationCurve::Linear(0, 0.5f, 1, 1);
  EXPECT_EQ(value.Value(), 0);
  value.Start();
  EXPECT_FLOAT_EQ(value.Value(), 5);
}

}  // namespace
}  // namespace toolkit::timing
