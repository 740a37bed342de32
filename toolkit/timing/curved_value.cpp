/*
 * Stamps the interval with the game clock on starting, then maps its progress through the curve on
 * every read.
 */
#include "toolkit/timing/curved_value.h"

#include "platform/core/time.h"

namespace toolkit::timing {

void CurvedValue::Start() {
  interval.startTime = platform::Time::GameTime();
  _started = true;
}

float CurvedValue::Value() const {
  return _started ? curve.Evaluate(interval.progress()) : curve.min;
}

}  // namespace toolkit::timing
