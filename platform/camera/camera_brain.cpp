/*
 * Turns the chosen virtual camera into the pose of the brain's own transform. UpdateBrain compares
 * the choice with the active camera, starts a blend or cuts on a change, advances the blend and
 * hands the pose to Apply. Apply records that pose, and Current feeds it back as the start of the
 * next blend. The camera system holds bare pointers, so disabling and destruction both unregister
 * the brain.
 */
#include "platform/camera/camera_brain.h"

#include <cmath>
#include <vector>

#include "platform/camera/camera_impulse_listener.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace platform {

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) {
  t.Field("defaultBlend", &CameraBrain::defaultBlend).Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

CameraBrain::~CameraBrain() {
  if (system_) system_->Remove(*this);
}

void CameraBrain::OnEnable() {
  system_ = &Engine::Get().Service<CameraSystem>();
  system_->Add(*this);
}

void CameraBrain::OnDisable() {
  if (system_) system_->Remove(*this);
}

float CameraBrain::BlendProgress() const {
  if (!blending_) return 1;
  return blend_.time > 0 ? mathf::Clamp01(blendElapsed_ / blend_.time) : 1.0f;
}

CameraState CameraBrain::Current() const {
  if (hasOutput_) return output_;
  CameraState s;
  s.position = transform().Position();
  s.rotation = transform().Rotation();
  if (const Camera* cam = GetComponent<Camera>()) s.fieldOfView = cam->fieldOfView;
  return s;
}

void CameraBrain::UpdateBrain(VirtualCamera* best, float deltaTime) {
  // A destroyed camera reads as null here, so its successor cuts in without a blend.
  VirtualCamera* active = active_.Get();
  if (best != active) {
    VirtualCamera* outgoing = active;
    if (best && outgoing && !defaultBlend.IsCut()) {
      // Interrupting a blend: start from the pose it had reached rather than jumping.
      fromSnapshot_ = Current();
      // A null from_ selects the frozen snapshot below; the snapshot also takes over if the
      // outgoing camera is destroyed during the blend.
      from_.Reset(blending_ ? nullptr : outgoing);
      blend_ = defaultBlend;
      blendElapsed_ = 0;
      blending_ = true;
    } else {
      blending_ = false;
      from_.Reset();
    }
    // Set before the event, so handlers already see the new active camera.
    active_.Reset(best);
    if (best) cameraActivated.Invoke(best, outgoing);
  }
  if (!best) {
    blending_ = false;  // nothing to show: the camera stays where it is
    return;
  }

  CameraState target = best->State();
  if (blending_) {
    blendElapsed_ += std::fmax(0.0f, deltaTime);
    const float t = blend_.time > 0 ? blendElapsed_ / blend_.time : 1.0f;
    // The tolerance ends a blend whose summed frame times fall a rounding error short of the full
    // time.
    if (t >= 1.0f - 1e-5f) {
      blending_ = false;
      from_.Reset();
    } else {
      const CameraState from = from_ ? from_->State() : fromSnapshot_;
      target = CameraState::Lerp(from, target, blend_.Weight(t));
    }
  }
  Apply(target);
}

void CameraBrain::Apply(const CameraState& s) {
  // Stored without shake, so a later blend does not start from a shaken pose.
  output_ = s;
  hasOutput_ = true;
  Vector3 shake;
  std::vector<CameraImpulseListener*> listeners;
  gameObject().GetComponents(listeners);
  for (CameraImpulseListener* l : listeners)
    if (l->Enabled()) shake += l->Displacement(s.position);
  transform().SetPositionAndRotation(s.position + shake, s.rotation);
  if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

}  // namespace platform
