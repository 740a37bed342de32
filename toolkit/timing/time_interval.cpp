/*
 * Compares the interval with the current game time on each call, storing no result.
 */
#include "toolkit/timing/time_interval.h"

#include "platform/core/time.h"
#include "toolkit/timing/progress_mathf.h"

namespace toolkit::timing {

TimeInterval TimeInterval::FromNow(float duration) {
  return TimeInterval(platform::Time::GameTime(), duration);
}

bool TimeInterval::isEnded() const {
  // A zero duration counts as ended from startTime on, matching the step in CalcProgress.
  return platform::Time::GameTime() >= startTime + duration;
}

float TimeInterval::progress() const {
  return ProgressMathf::CalcProgress(startTime, duration, platform::Time::GameTime());
}

}  // namespace toolkit::timing
