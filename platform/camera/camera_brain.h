#pragma once
// On the main camera's object: each frame, after the late frame step, places the camera where the chosen
// virtual camera asks (the live one of highest priority, most recently activated among equals). A change
// of camera blends over the default blend on game time; a change during a blend starts from where the
// blend had got to. Impulse listeners on the same object add their shake on top. With a render Camera on
// the object, the brain also sets its field of view.
#include "platform/camera/camera_blend.h"
#include "platform/camera/camera_state.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {

class CameraSystem;
class VirtualCamera;

class CameraBrain : public Component {
 public:
  CameraBlendDefinition defaultBlend;
  bool ignoreTimeScale = false;  // blends on real time instead

  static void Reflect(TypeBuilder<CameraBrain>& t);
  ~CameraBrain() override;
  void OnEnable() override;
  void OnDisable() override;

  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 through the current blend (1 when not blending).
  float BlendProgress() const;
  // The pose placed last, before shake.
  const CameraState& Output() const { return output_; }

  // (incoming, outgoing); outgoing is null for the first camera.
  Event<VirtualCamera*, VirtualCamera*> cameraActivated;

  // Called by the camera system once the virtual cameras have moved.
  void UpdateBrain(VirtualCamera* best, float deltaTime);

 private:
  CameraState Current() const;
  void Apply(const CameraState& s);

  CameraSystem* system_ = nullptr;
  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> from_;   // the outgoing camera, followed live while it exists
  CameraState fromSnapshot_;  // used when there is no live outgoing camera (a blend was interrupted)
  CameraBlendDefinition blend_;
  float blendElapsed_ = 0;
  bool blending_ = false;
  bool hasOutput_ = false;
  CameraState output_;
};

}  // namespace platform
