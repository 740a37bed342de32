/*
 * Gates the inherited isCanActivateSlowMo flag by moving the level data's value into
 * _allowedByLevelData at Awake, handing it back on a push and clearing it again when the timer
 * ends.
 */
#include "game/capture/capture_object_slow_mo_activator.h"

#include "game/capture/i_capturable.h"

namespace game::capture {

void CaptureObjectSlowMoActivator::Reflect(platform::TypeBuilder<CaptureObjectSlowMoActivator>& t) {
  t.Base<game::effects::SlowMoActivator>();
}

void CaptureObjectSlowMoActivator::Awake() {
  // Must be read before the next line clears it, or a push would restore false.
  _allowedByLevelData = isCanActivateSlowMo;
  isCanActivateSlowMo = false;
  OnTimerEnd.Add(this, &CaptureObjectSlowMoActivator::OnCountdownEnd);
  // Without an ICapturable parent nothing here reopens the flag.
  if (ICapturable* c = GetComponentInParent<ICapturable>(true)) {
    _captureObject.Reset(c);
    c->OnPush().Add(this, &CaptureObjectSlowMoActivator::OnPushed);
  }
}

void CaptureObjectSlowMoActivator::OnDestroy() {
  if (ICapturable* c = _captureObject.Get())
    c->OnPush().Remove(this, &CaptureObjectSlowMoActivator::OnPushed);
  OnTimerEnd.Remove(this, &CaptureObjectSlowMoActivator::OnCountdownEnd);
}

void CaptureObjectSlowMoActivator::OnPushed() {
  isCanActivateSlowMo = _allowedByLevelData;
  ActivateTimer();
}

void CaptureObjectSlowMoActivator::OnCountdownEnd() {
  isCanActivateSlowMo = false;
}

}  // namespace game::capture
