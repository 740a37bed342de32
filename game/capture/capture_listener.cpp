/*
 * Relays capture queries and commands to the object in captureObjectBase and stores no progress or
 * flags itself, so its answers cannot drift from that object's. The reference is tested on each
 * call and not just at creation, so the queries fall back to their defaults as soon as the object
 * is gone.
 */
#include "game/capture/capture_listener.h"

#include "platform/core/log.h"

namespace game::capture {

void CaptureListener::Reflect(platform::TypeBuilder<CaptureListener>& t) {
  t.Field("captureObjectBase", &CaptureListener::captureObjectBase)
      .Operation("Push", &CaptureListener::Push)
      .Operation("ResetCaptureProgress", &CaptureListener::ResetCaptureProgress)
      .Operation("Capture", &CaptureListener::Capture);
}

void CaptureListener::Awake() {
  // A missing reference is only reported; the component goes on answering with defaults.
  if (!captureObjectBase)
    platform::Log::Warning("CaptureListener on '" + gameObject().Name() +
                           "': field captureObjectBase is not set; the collider cannot be captured");
}

float CaptureListener::CaptureResistance() const {
  return captureObjectBase ? captureObjectBase->CaptureResistance() : 0.0f;
}
float CaptureListener::CaptureProgress() const {
  return captureObjectBase ? captureObjectBase->CaptureProgress() : 0.0f;
}
bool CaptureListener::InstantCapture() const {
  return captureObjectBase && captureObjectBase->InstantCapture();
}
bool CaptureListener::IsCaptured() const {
  return captureObjectBase && captureObjectBase->IsCaptured();
}
bool CaptureListener::IsPushed() const {
  return captureObjectBase && captureObjectBase->IsPushed();
}
bool CaptureListener::IsCanCapture() const {
  return captureObjectBase && captureObjectBase->IsCanCapture();
}
bool CaptureListener::IsSnatchAble() const {
  return captureObjectBase && captureObjectBase->IsSnatchAble();
}
bool CaptureListener::IsSnatched() const {
  return captureObjectBase && captureObjectBase->IsSnatched();
}
bool CaptureListener::IsPushable() const {
  return captureObjectBase && captureObjectBase->IsPushable();
}
bool CaptureListener::IsCaptureStarted() const {
  return captureObjectBase && captureObjectBase->IsCaptureStarted();
}
CaptureObjectTypes CaptureListener::Type() const {
  // Useful is only a filler here, since IsCanCapture is false without an object.
  return captureObjectBase ? captureObjectBase->Type() : CaptureObjectTypes::Useful;
}
platform::Transform* CaptureListener::PushableTransform() const {
  // This is the transform of the object itself, not of the collider that carries this adapter.
  return captureObjectBase ? &captureObjectBase->transform() : nullptr;
}
platform::Rigidbody* CaptureListener::PushableRigidbody() const {
  return captureObjectBase ? captureObjectBase->PushableRigidbody() : nullptr;
}

void CaptureListener::Push() {
  // The reference is read after the event, because a listener may destroy the object.
  _onPush.Invoke();
  if (CaptureObjectBase* target = captureObjectBase.Get()) target->Push();
}

void CaptureListener::ResetCaptureProgress() {
  _onCaptureReset.Invoke();
  if (CaptureObjectBase* target = captureObjectBase.Get()) target->ResetCaptureProgress();
}

void CaptureListener::Capture() {
  // The object goes first, so listeners that query this adapter see the state after the capture.
  if (CaptureObjectBase* target = captureObjectBase.Get()) target->Capture();
  _onCaptured.Invoke();
}

void CaptureListener::TryCapture(float captureSpeed) {
  // No event is raised here; CaptureManager reads IsCaptureStarted and CaptureProgress after the
  // call to learn what happened.
  if (CaptureObjectBase* target = captureObjectBase.Get()) target->TryCapture(captureSpeed);
}

void CaptureListener::OnCaptureStart() {
  _onCaptureStarted.Invoke();
}

}  // namespace game::capture
