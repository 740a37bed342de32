#pragma once
// A one-shot countdown that does not run by itself: its owner lowers Time by the frame time while
// IsActivated is set. OnTimerEnd fires once, the first time Time reaches zero or below.
#include "platform/core/event.h"

namespace toolkit::timing {

class Timer {
 public:
  explicit Timer(float seconds) : _time(seconds) {}

  float Time() const { return _time; }
  void SetTime(float seconds) {
    _time = seconds;
    if (!_isComplete && _time <= 0) {
      // Marked first so a handler that sets Time again cannot raise the end a second time.
      _isComplete = true;
      OnTimerEnd.Invoke();
    }
  }
  bool IsComplete() const { return _isComplete; }
  void Activate() { IsActivated = true; }

  bool IsActivated = false;
  platform::Event<> OnTimerEnd;

 private:
  float _time;
  bool _isComplete = false;
};

}  // namespace toolkit::timing
