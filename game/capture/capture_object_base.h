#pragma once
// The common base of nearly every capturable object (enemies, barrels, turrets, levers, columns, beams).
// It keeps the capture state, raises the capture events and fires OnHit on a hard collision.
//
// State (flags and progress):
//   fresh            nothing set, progress 0
//   started          isCaptureStarted; TryCapture grows the progress
//   captured         isCaptured (progress 1); Capture() ran
//   pushed           isPushed; Push() cleared isCaptured
// ResetCaptureProgress() returns any state to fresh but keeps isPushed. The capture manager resets every held
// object just before pushing it, so a thrown object ends pushed, not captured, progress 0.
//
// For subclasses:
//   - Start() is the start-up step before the first frame; empty here, extend it freely. Awake() checks the
//     level data (a negative resistance is logged and read as 0): call the base when overriding it.
//   - Push(), ResetCaptureProgress(), Capture() and TryCapture() are overridable; call the base to keep its
//     bookkeeping. OnCaptureStart() is not.
//   - Pushed, CaptureStarted, Captured and CaptureReset are the events behind OnPush(), OnCaptureStarted(),
//     OnCaptured() and OnCaptureReset(); raise them directly when replacing an operation.
//   - OnCollisionEnter() raises OnHit; a subclass with its own collision handling replaces it.
//   - Reflect() registers the level-data fields; a subclass's Reflect starts with t.Base<CaptureObjectBase>()
//     (game::capture::RegisterTypes() registers the base first). In content the `type` field is written
//     "captureType", since "type" names the component there.
#include "game/capture/i_capturable.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {
class Rigidbody;
}

namespace game::capture {

class CaptureObjectBase : public platform::Component, public ICapturable {
 public:
  // Designer-wired: invoked on push (before the flags change) and on capture (before OnCaptured).
  platform::EventList<> onPush;
  platform::EventList<> onCaptured;
  // Designer-wired: invoked on a collision whose impulse is above hitImpulse.
  platform::EventList<> OnHit;

  platform::Ref<platform::Rigidbody> pushableRigidbody;  // level data
  CaptureObjectTypes type = CaptureObjectTypes::Useful;  // level data, written "captureType" in content
  float captureResistance = 0;  // level data; progress per second = capture speed / resistance (0: at once)
  float hitImpulse = 100;       // level data, N s; an impulse equal to it does not count
  bool isPushable = false;      // level data
  bool isCanCapture = true;     // level data
  bool instantCapture = false;  // level data
  bool isSnatchAble = false;    // level data

  static void Reflect(platform::TypeBuilder<CaptureObjectBase>& t);

  void Awake() override;
  void Start() override {}
  void OnCollisionEnter(const platform::Collision& collision) override;

  // ICapturable
  platform::Event<>& OnPush() override { return Pushed; }
  platform::Event<>& OnCaptured() override { return Captured; }
  platform::Event<>& OnCaptureReset() override { return CaptureReset; }
  platform::Event<>& OnCaptureStarted() override { return CaptureStarted; }
  float CaptureResistance() const override { return captureResistance; }
  float CaptureProgress() const override { return captureProgress; }
  bool InstantCapture() const override { return instantCapture; }
  bool IsCaptured() const override { return isCaptured; }
  bool IsPushed() const override { return isPushed; }
  bool IsCanCapture() const override { return isCanCapture; }
  bool IsSnatchAble() const override { return isSnatchAble; }
  bool IsSnatched() const override { return isSnatched; }
  bool IsPushable() const override { return isPushable; }
  bool IsCaptureStarted() const override { return isCaptureStarted; }
  CaptureObjectTypes Type() const override { return type; }
  platform::Transform* PushableTransform() const override;
  platform::Rigidbody* PushableRigidbody() const override;

  // onPush listeners, then pushed and no longer captured, then OnPush.
  void Push() override;
  // Back to fresh (isPushed stays), then OnCaptureReset.
  void ResetCaptureProgress() override;
  // Nothing when already captured; else captured, onCaptured listeners, OnCaptured.
  void Capture() override;
  // Starts the attempt if needed, then adds Δt × captureSpeed / captureResistance (1 at once with
  // instantCapture), clamped to 0..1. Δt is the frame time.
  void TryCapture(float captureSpeed) override;
  void OnCaptureStart() final;

 protected:
  platform::Event<> Pushed;
  platform::Event<> CaptureStarted;
  platform::Event<> CaptureReset;
  platform::Event<> Captured;

  // Run-time state, read-only in the editor.
  float captureProgress = 0;
  bool isPushed = false;
  bool isCaptured = false;
  bool isSnatched = false;
  bool isCaptureStarted = false;
};

}  // namespace game::capture
