#pragma once
// The contract of everything the player can catch. The capture zone finds it on the colliders it touches,
// the capture manager fills its progress, captures, holds and throws (pushes) it, and the player picks its
// animations by its kind.
//
// Words: capturing fills CaptureProgress from 0 to 1 while the object is first in the zone; captured means
// the progress reached 1 and Capture() ran; pushing is the throw. A snatchable object is torn loose instead
// of carried: the player must walk up to it.
//
// All four events carry no arguments and are raised synchronously; subscribe and unsubscribe through the
// returned event.
#include "game/capture/capture_object_types.h"
#include "game/player/i_capturable_kind.h"
#include "platform/core/event.h"

namespace platform {
class Rigidbody;
class Transform;
}  // namespace platform

namespace game::capture {

class ICapturable : public game::player::ICapturableKind {
 public:
  // Raised when the object is thrown.
  virtual platform::Event<>& OnPush() = 0;
  // Raised when the object becomes captured.
  virtual platform::Event<>& OnCaptured() = 0;
  // Raised when its capture progress is reset.
  virtual platform::Event<>& OnCaptureReset() = 0;
  // Raised when a capture attempt starts.
  virtual platform::Event<>& OnCaptureStarted() = 0;

  // How hard the object is to capture: the progress per second is capture speed / resistance.
  virtual float CaptureResistance() const = 0;
  // 0..1; the capture completes when its whole-number part is 1.
  virtual float CaptureProgress() const = 0;
  // The first attempt completes the capture (also part of ICapturableKind).
  bool InstantCapture() const override = 0;
  // Captured and not yet thrown or reset.
  virtual bool IsCaptured() const = 0;
  // Has been thrown.
  virtual bool IsPushed() const = 0;
  // The capture zone admits it.
  virtual bool IsCanCapture() const = 0;
  // Must be approached and torn loose.
  bool IsSnatchAble() const override = 0;
  // Has been torn loose.
  virtual bool IsSnatched() const = 0;
  // Is held and thrown after capture.
  bool IsPushable() const override = 0;
  // An attempt has started and not been reset.
  virtual bool IsCaptureStarted() const = 0;
  virtual CaptureObjectTypes Type() const = 0;
  // The transform that moves when the object is thrown.
  virtual platform::Transform* PushableTransform() const = 0;
  // The body whose velocity the throw sets; may be none.
  virtual platform::Rigidbody* PushableRigidbody() const = 0;

  // The object is being thrown.
  virtual void Push() = 0;
  // Forget the attempt.
  virtual void ResetCaptureProgress() = 0;
  // Complete the capture.
  virtual void Capture() = 0;
  // One capture step of one frame at `captureSpeed` (progress per second at resistance 1).
  virtual void TryCapture(float captureSpeed) = 0;
  // Mark the attempt as started.
  virtual void OnCaptureStart() = 0;
};

}  // namespace game::capture
