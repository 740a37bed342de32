#pragma once
// A span of game time that reads the clock whenever it is asked how far it has run.
#include "platform/core/field_codec.h"

namespace toolkit::timing {

class ITimeInterval {
 public:
  virtual ~ITimeInterval() = default;
  // 0..1.
  virtual float progress() const = 0;
  virtual bool isEnded() const = 0;
};

struct TimeInterval : ITimeInterval {
  float startTime = 0;  // game seconds
  float duration = 0;   // seconds; expected positive

  TimeInterval() = default;
  TimeInterval(float startTime_, float duration_) : startTime(startTime_), duration(duration_) {}
  static TimeInterval FromNow(float duration);

  float endTime() const { return startTime + duration; }
  bool isEnded() const override;
  float progress() const override;

  static void Reflect(platform::StructBuilder<TimeInterval>& s) {
    s.Field("startTime", &TimeInterval::startTime).Field("duration", &TimeInterval::duration);
  }
};

}  // namespace toolkit::timing
