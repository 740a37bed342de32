#pragma once
// A value that follows a curve over a game-time interval once started; `min` until then.
#include "platform/core/field_codec.h"
#include "toolkit/timing/progress_curve.h"
#include "toolkit/timing/time_interval.h"

namespace toolkit::timing {

class CurvedValue {
 public:
  // Level data: only the duration matters; Start() overwrites the start time.
  TimeInterval interval;
  ProgressCurve curve;

  // (Re)starts the interval now.
  void Start();
  // Back to `min`; the interval is left alone.
  void Reset() { _started = false; }
  float Value() const;
  bool Started() const { return _started; }

  static void Reflect(platform::StructBuilder<CurvedValue>& s) {
    s.Field("interval", &CurvedValue::interval).Field("curve", &CurvedValue::curve);
  }

 private:
  bool _started = false;
};

}  // namespace toolkit::timing
