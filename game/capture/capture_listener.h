#pragma once
// Stands for a capturable object next to a collider that lives apart from it (the capture zone only looks at
// the collider's own object). Every property reads the object it stands for; the operations forward to it.
// The adapter keeps its own four events, distinct from the object's:
//   Push()                  own OnPush first, then the object's Push()
//   ResetCaptureProgress()  own OnCaptureReset first, then the object's reset
//   Capture()               the object's Capture() first, then own OnCaptured (even if it was captured
//   already) TryCapture()            the object's TryCapture() only OnCaptureStart()        own
//   OnCaptureStarted only
// Without an object to stand for it reads as fresh, not capturable, and does nothing.
#include "game/capture/capture_object_base.h"
#include "game/capture/i_capturable.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::capture {

class CaptureListener : public platform::Component, public ICapturable {
 public:
  platform::Ref<CaptureObjectBase> captureObjectBase;  // level data: the object it stands for

  static void Reflect(platform::TypeBuilder<CaptureListener>& t);

  void Awake() override;

  platform::Event<>& OnPush() override { return _onPush; }
  platform::Event<>& OnCaptured() override { return _onCaptured; }
  platform::Event<>& OnCaptureReset() override { return _onCaptureReset; }
  platform::Event<>& OnCaptureStarted() override { return _onCaptureStarted; }
  float CaptureResistance() const override;
  float CaptureProgress() const override;
  bool InstantCapture() const override;
  bool IsCaptured() const override;
  bool IsPushed() const override;
  bool IsCanCapture() const override;
  bool IsSnatchAble() const override;
  bool IsSnatched() const override;
  bool IsPushable() const override;
  bool IsCaptureStarted() const override;
  CaptureObjectTypes Type() const override;
  platform::Transform* PushableTransform() const override;
  platform::Rigidbody* PushableRigidbody() const override;

  void Push() override;
  void ResetCaptureProgress() override;
  void Capture() override;
  void TryCapture(float captureSpeed) override;
  void OnCaptureStart() override;

 private:
  platform::Event<> _onPush;
  platform::Event<> _onCaptured;
  platform::Event<> _onCaptureReset;
  platform::Event<> _onCaptureStarted;
};

}  // namespace game::capture
