#pragma once
// Runs the camera rig in its place in the frame, after the late frame step: moves every live virtual camera,
// then lets each brain place its camera. Also keeps the running camera-shake impulses.
#include <cstdint>
#include <vector>

#include "platform/camera/camera_impulse_source.h"
#include "platform/core/engine_service.h"

namespace platform {

class CameraBrain;
class Engine;
class VirtualCamera;

class CameraSystem : public EngineService {
 public:
  explicit CameraSystem(Engine& engine);
  void OnPhase(FramePhase phase) override;

  void Add(VirtualCamera& c);
  void Remove(VirtualCamera& c);
  void Add(CameraBrain& b);
  void Remove(CameraBrain& b);
  uint64_t NextActivation() { return ++activations_; }

  // The live camera of highest priority, the most recently activated among equals; null when none is live.
  VirtualCamera* Best() const;
  const std::vector<VirtualCamera*>& Cameras() const { return cameras_; }

  void AddImpulse(const CameraImpulse& impulse) { impulses_.push_back(impulse); }
  Vector3 ImpulseDisplacement(double now, Vector3 at) const;
  size_t RunningImpulses() const { return impulses_.size(); }

 private:
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  std::vector<CameraImpulse> impulses_;
  uint64_t activations_ = 0;
};

}  // namespace platform
