#include "game/capture/capture_object_base.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace game::capture {

void CaptureObjectBase::Reflect(platform::TypeBuilder<CaptureObjectBase>& t) {
  t.Field("onPush", &CaptureObjectBase::onPush)
      .Field("onCaptured", &CaptureObjectBase::onCaptured)
      .Field("OnHit", &CaptureObjectBase::OnHit)
      .Field("pushableRigidbody", &CaptureObjectBase::pushableRigidbody)
      .Field(kTypeField, &CaptureObjectBase::type)
      .Field("captureResistance", &CaptureObjectBase::captureResistance)
      .Field("hitImpulse", &CaptureObjectBase::hitImpulse)
      .Field("isPushable", &CaptureObjectBase::isPushable)
      .Field("isCanCapture", &CaptureObjectBase::isCanCapture)
      .Field("instantCapture", &CaptureObjectBase::instantCapture)
      .Field("isSnatchAble", &CaptureObjectBase::isSnatchAble)
      .Operation("Push", &CaptureObjectBase::Push)
      .Operation("ResetCaptureProgress", &CaptureObjectBase::ResetCaptureProgress)
      .Operation("Capture", &CaptureObjectBase::Capture);
}

void CaptureObjectBase::Awake() {
  // A negative resistance would never fill and would block the capture manager for as long as the object
  // stays first in the zone.
  if (!(captureResistance >= 0)) {
    platform::Log::Error("Capturable '" + gameObject().Name() + "': field captureResistance is " +
                         std::to_string(captureResistance) + ", not a number >= 0; using 0");
    captureResistance = 0;
  }
}

void CaptureObjectBase::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.ImpulseExceeds(hitImpulse)) OnHit.Invoke();
}

platform::Transform* CaptureObjectBase::PushableTransform() const {
  return &transform();
}

platform::Rigidbody* CaptureObjectBase::PushableRigidbody() const {
  return pushableRigidbody.Get();
}

void CaptureObjectBase::Push() {
  onPush.Invoke();
  isPushed = true;
  isCaptured = false;
  Pushed.Invoke();
}

void CaptureObjectBase::ResetCaptureProgress() {
  isCaptureStarted = false;
  isCaptured = false;
  captureProgress = 0;
  CaptureReset.Invoke();
}

void CaptureObjectBase::Capture() {
  if (isCaptured) return;
  isCaptured = true;
  onCaptured.Invoke();
  Captured.Invoke();
}

void CaptureObjectBase::TryCapture(float captureSpeed) {
  OnCaptureStart();
  float progress = 1;
  if (!instantCapture) {
    // Resistance 0 gives an infinite step that the clamp turns into 1. A zero frame time (or speed) over
    // resistance 0, or a zero frame time at the manager's huge instant speed, is 0/0 or 0*inf: no gain.
    float step = platform::Time::DeltaTime() * captureSpeed / captureResistance;
    if (std::isnan(step)) step = 0;
    progress = captureProgress + step;
  }
  captureProgress = std::clamp(progress, 0.0f, 1.0f);
}

void CaptureObjectBase::OnCaptureStart() {
  if (isCaptureStarted) return;
  isCaptureStarted = true;
  CaptureStarted.Invoke();
}

}  // namespace game::capture
