/*
 * Computes the pose a virtual camera asks for and keeps the camera registered while it is enabled.
 * UpdateState starts from the transform's present pose, frames the follow target, aims at lookAt,
 * then writes the result to both the transform and the stored state. The next update reads the
 * transform back, which is how damping carries on from frame to frame.
 */
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace platform {

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("cameraDistance", &VirtualCamera::cameraDistance)
      .Field("priority", &VirtualCamera::priority)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("damping", &VirtualCamera::damping)
      .Operation("Prioritize", &VirtualCamera::Prioritize);
}

VirtualCamera::~VirtualCamera() {
  if (system_) system_->Remove(*this);
}

void VirtualCamera::OnEnable() {
  system_ = &Engine::Get().Service<CameraSystem>();
  system_->Add(*this);
  activation_ = system_->NextActivation();
  snap_ = true;
}

void VirtualCamera::OnDisable() {
  if (system_) system_->Remove(*this);
}

void VirtualCamera::Prioritize() {
  if (system_) activation_ = system_->NextActivation();
}

void VirtualCamera::UpdateState(float deltaTime) {
  Transform& self = transform();
  Vector3 position = self.Position();
  Quaternion rotation = self.Rotation();
  if (Transform* target = follow.Get()) {
    const float distance = std::isfinite(cameraDistance) ? cameraDistance : 10.0f;
    // Steps back along the view direction. Aiming comes later, so with a lookAt target this still
    // uses the rotation from before this update.
    Vector3 framed = target->Position() + followOffset - rotation * Vector3::Forward() * distance;
    if (framed.IsFinite()) {
      // With damping 1 and a 0.1 s step, the factor is 1 - exp(-0.3), about 0.26 of the gap.
      const bool smooth = !snap_ && damping > 0 && std::isfinite(damping) && deltaTime > 0;
      // Exponential approach: frame-rate independent, about 95% of the gap closed after `damping` seconds.
      position = smooth
                     ? Vector3::LerpUnclamped(position, framed, 1.0f - std::exp(-3.0f * deltaTime / damping))
                     : framed;
      // Cleared only after a framed pose was used, so a requested snap waits until there is a
      // follow target.
      snap_ = false;
    }
  }
  if (Transform* target = lookAt.Get()) {
    Vector3 dir = target->Position() - position;
    // Within 0.0001 units of the target there is no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() > 1e-8f) rotation = Quaternion::LookRotation(dir);
  }
  self.SetPositionAndRotation(position, rotation);
  state_.position = position;
  state_.rotation = rotation;
  state_.fieldOfView = std::isfinite(fieldOfView) ? mathf::Clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
}

}  // namespace platform
