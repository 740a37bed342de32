#pragma once
// Asks the level's effect manager for slow motion at its own position (bound in level data). It also
// holds a countdown for subclasses: ActivateTimer() starts it, each frame lowers it by the frame's game
// time, and reaching 0 raises OnTimerEnd once; DestroyTimer() drops it.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::effects {

class SlowMoActivator : public platform::Component {
 public:
  float slowMoDisableTimer = 3;  // seconds of the countdown
  bool isCanActivateSlowMo = true;
  platform::Event<> OnTimerEnd;

  static void Reflect(platform::TypeBuilder<SlowMoActivator>& t);

  void Update() override;

  void ActivateSlowMo();
  void ActivateTimer();
  void DestroyTimer();
  bool IsTimerRunning() const { return _timerRunning; }
  float TimeLeft() const { return _timeLeft; }

 private:
  float _timeLeft = 0;
  bool _timerRunning = false;
};

}  // namespace game::effects
