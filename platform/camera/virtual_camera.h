#pragma once
// A camera the brain can show: it keeps its own orientation and frames its follow target at
// `cameraDistance` in front of it (plus `followOffset`), or turns to its lookAt target. Without a follow
// target it stays where its transform is. Live while it is enabled on an active object; among the live
// ones the brain shows the highest priority, and among equals the most recently activated.
#include "platform/camera/camera_state.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {

class CameraSystem;

class VirtualCamera : public Component {
 public:
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vector3 followOffset;
  float cameraDistance = 10;  // framing distance, world units
  int priority = 10;
  float fieldOfView = 60;
  float damping = 0;  // seconds to close most of a gap to the framed position; 0 follows exactly

  static void Reflect(TypeBuilder<VirtualCamera>& t);
  ~VirtualCamera() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsLive() const { return IsActiveAndEnabled(); }
  // Makes it the most recently activated camera without toggling it.
  void Prioritize();
  uint64_t ActivationSerial() const { return activation_; }

  // The pose it currently asks for (computed in the camera phase).
  const CameraState& State() const { return state_; }
  // Recomputes the pose for this frame and moves its transform there.
  void UpdateState(float deltaTime);
  // Jumps straight to the framed pose on the next update, skipping damping.
  void SnapNextUpdate() { snap_ = true; }
  // Glides from where its transform is instead of jumping to the framed pose (a reloaded scene keeps the
  // view the person was looking at).
  void GlideNextUpdate() { snap_ = false; }

 private:
  CameraSystem* system_ = nullptr;
  uint64_t activation_ = 0;
  CameraState state_;
  bool snap_ = true;
};

}  // namespace platform
