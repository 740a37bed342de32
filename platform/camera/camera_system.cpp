/*
 * Holds the registered cameras, brains and impulses and drives them once per camera phase.
 * Finished impulses go first, then the cameras recompute their poses, then each brain receives the
 * best live camera, so brains blend between poses of the same frame. The component lists do not
 * own what they point to, hence the removal calls in the components' destructors.
 */
#include "platform/camera/camera_system.h"

#include <algorithm>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace platform {

CameraSystem::CameraSystem(Engine& engine) {
  engine.Subscribe(this, FramePhase::Camera);
}

void CameraSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Camera) return;
  const double now = Time::GameTime();
  std::erase_if(impulses_, [now](const CameraImpulse& i) { return i.Over(now); });
  // Copies: a brain's activation event may enable or disable cameras.
  const std::vector<VirtualCamera*> cameras = cameras_;
  for (VirtualCamera* c : cameras) c->UpdateState(Time::DeltaTime());
  const std::vector<CameraBrain*> brains = brains_;
  for (CameraBrain* b : brains) {
    // An earlier brain's event may have removed this one, so the copied pointer is checked against
    // the current list before use.
    if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) continue;
    // Best() is asked anew for each brain, since such an event can also change which cameras are
    // live.
    b->UpdateBrain(Best(), b->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
  }
}

VirtualCamera* CameraSystem::Best() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->IsLive()) continue;
    // Among priority 10 with serial 3, priority 10 with serial 5 and priority 8 with serial 9, the
    // second wins.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationSerial() > best->ActivationSerial()))
      best = c;
  }
  return best;
}

Vector3 CameraSystem::ImpulseDisplacement(double now, Vector3 at) const {
  Vector3 sum;
  for (const CameraImpulse& i : impulses_) sum += i.Displacement(now, at);
  return sum;
}

void CameraSystem::Add(VirtualCamera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void CameraSystem::Remove(VirtualCamera& c) {
  std::erase(cameras_, &c);
}
void CameraSystem::Add(CameraBrain& b) {
  if (std::find(brains_.begin(), brains_.end(), &b) == brains_.end()) brains_.push_back(&b);
}
void CameraSystem::Remove(CameraBrain& b) {
  std::erase(brains_, &b);
}

}  // namespace platform
