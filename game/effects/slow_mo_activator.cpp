/*
 * Forwards slow-motion requests to the level's effect manager and runs a one-shot countdown in
 * Update. The two are independent: a request does not start the timer.
 */
#include "game/effects/slow_mo_activator.h"

#include "game/effects/effect_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game::effects {

void SlowMoActivator::Reflect(platform::TypeBuilder<SlowMoActivator>& t) {
  t.Field("slowMoDisableTimer", &SlowMoActivator::slowMoDisableTimer)
      .Field("isCanActivateSlowMo", &SlowMoActivator::isCanActivateSlowMo)
      .Operation("ActivateSlowMo", &SlowMoActivator::ActivateSlowMo);
}

void SlowMoActivator::Update() {
  if (!_timerRunning) return;
  _timeLeft -= platform::Time::DeltaTime();
  if (_timeLeft > 0) return;
  // Cleared before the event, so that a handler may call ActivateTimer; clearing it afterwards
  // would cancel that restart.
  _timerRunning = false;
  OnTimerEnd.Invoke();
}

void SlowMoActivator::ActivateSlowMo() {
  if (!isCanActivateSlowMo) return;
  if (EffectManager* effects = EffectManager::OfLevel()) effects->ActivateSlowMo(transform().Position());
}

void SlowMoActivator::ActivateTimer() {
  // Calling this during a countdown starts it over from the full time.
  _timeLeft = slowMoDisableTimer;
  _timerRunning = true;
}

void SlowMoActivator::DestroyTimer() {
  _timerRunning = false;
  _timeLeft = 0;
}

}  // namespace game::effects
