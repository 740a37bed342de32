// The one-shot countdown: it ends once, on the step that reaches zero, however its owner keeps lowering it.
#include "toolkit/timing/timer.h"

#include <gtest/gtest.h>

namespace toolkit::timing {
namespace {

TEST(TimerTest, EndsOnceWhenTimeReachesZeroOrBelow) {
  Timer timer(0.05f);
  int ends = 0;
  timer.OnTimerEnd.Add([&] { ++ends; });
  EXPECT_FALSE(timer.IsActivated);
  timer.Activate();
  EXPECT_TRUE(timer.IsActivated);
  timer.SetTime(timer.Time() - 0.02f);
  EXPECT_EQ(ends, 0);
  timer.SetTime(timer.Time() - 0.02f);
  EXPECT_EQ(ends, 0);
  timer.SetTime(timer.Time() - 0.02f);  // below zero
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(timer.IsComplete());
  timer.SetTime(timer.Time() - 0.02f);
  timer.SetTime(5);
  timer.SetTime(0);
  EXPECT_EQ(ends, 1);
}

TEST(TimerTest, ExactlyZeroEndsAndAHandlerResettingTimeDoesNotEndItAgain) {
  Timer timer(1);
  int ends = 0;
  timer.OnTimerEnd.Add([&] {
    ++ends;
    timer.SetTime(-1);
  });
  timer.SetTime(0);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(timer.Time(), -1);
}

TEST(TimerTest, ANonPositiveStartNeverEndsFromTheConstructor) {
  for (float seconds : {0.0f, -1.0f}) {
    Timer timer(seconds);
    int ends = 0;
    timer.OnTimerEnd.Add([&] { ++ends; });
    EXPECT_EQ(ends, 0) << seconds;
    EXPECT_FALSE(timer.IsComplete());
    timer.SetTime(timer.Time());  // the owner's first step ends it
    EXPECT_EQ(ends, 1) << seconds;
  }
}

}  // namespace
}  // namespace toolkit::timing
