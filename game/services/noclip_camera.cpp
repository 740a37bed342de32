/*
 * Flies the camera freely by mouse and keyboard, detached from the target it follows in play.
 * Input changes a target state at once; a second, interpolating state closes in on it each frame
 * and is the one written to the transform, which gives the smoothing. Toggle seeds both states on
 * entry and saves the virtual camera's pose and follow target, then puts these back on exit.
 */
#include "game/services/noclip_camera.h"

#include <cmath>

#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/application.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"

namespace game::services {

namespace {
// Plain linear blend without wrapping at 360. Mouse input adds to the target angles without
// wrapping them either, so a turn from 350 to 370 passes through 360 instead of swinging back the
// long way.
float LerpAngle(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

void NoclipCamera::CameraState::SetFromTransform(const platform::Transform& t) {
  const platform::Vector3 e = t.EulerAngles();
  pitch = e.x;
  yaw = e.y;
  roll = e.z;
  const platform::Vector3 p = t.Position();
  x = p.x;
  y = p.y;
  z = p.z;
}

// Rotates the step by this state's own angles first, so forward means where the state is looking,
// not the world's forward.
void NoclipCamera::CameraState::Translate(platform::Vector3 v) {
  const platform::Vector3 r = platform::Quaternion::Euler(pitch, yaw, roll) * v;
  x += r.x;
  y += r.y;
  z += r.z;
}

// A share of 0 leaves this state as it is and 1 lands it on the target. Position and rotation have
// separate shares so that each can settle at its own pace.
void NoclipCamera::CameraState::LerpTowards(const CameraState& target, float positionLerpPct,
                                            float rotationLerpPct) {
  yaw = LerpAngle(yaw, target.yaw, rotationLerpPct);
  pitch = LerpAngle(pitch, target.pitch, rotationLerpPct);
  roll = LerpAngle(roll, target.roll, rotationLerpPct);
  x = x + (target.x - x) * positionLerpPct;
  y = y + (target.y - y) * positionLerpPct;
  z = z + (target.z - z) * positionLerpPct;
}

void NoclipCamera::CameraState::UpdateTransform(platform::Transform& t) const {
  t.SetRotation(platform::Quaternion::Euler(pitch, yaw, roll));
  t.SetPosition(platform::Vector3(x, y, z));
}

NoclipCamera::NoclipCamera() {
  mouseSensitivityCurve.AddKey({0, 0.5f, 0, 5});
  mouseSensitivityCurve.AddKey({1, 2.5f, 0, 0});
}

void NoclipCamera::Reflect(platform::TypeBuilder<NoclipCamera>& t) {
  t.Field("noclipActivationKey", &NoclipCamera::noclipActivationKey)
      .Field("boost", &NoclipCamera::boost)
      .Field("positionLerpTime", &NoclipCamera::positionLerpTime)
      .Field("mouseSensitivity", &NoclipCamera::mouseSensitivity)
      .Field("mouseSensitivityCurve", &NoclipCamera::mouseSensitivityCurve)
      .Field("rotationLerpTime", &NoclipCamera::rotationLerpTime)
      .Field("invertY", &NoclipCamera::invertY);
}

void NoclipCamera::Start() {
  _camera.Reset(gameObject().GetComponent<platform::VirtualCamera>());
}

void NoclipCamera::Toggle() {
  _isNoclipActivated = !_isNoclipActivated;
  platform::VirtualCamera* camera = _camera.Get();
  if (_isNoclipActivated) {
    // Both states start from the same pose, so there is no gap to close and the view does not
    // drift on entry.
    m_TargetCameraState.SetFromTransform(transform());
    m_InterpolatingCameraState.SetFromTransform(transform());
    if (camera) {
      _savedPosition = camera->transform().Position();
      _savedRotation = camera->transform().EulerAngles();
      _savedFollowTransform = camera->follow;
      // The follow target is cleared only after it has been saved, since the exit branch needs it
      // to attach the camera again.
      camera->follow.Reset();
    }
    transform().SetPosition(_savedPosition);
    return;
  }
  if (camera) {
    camera->transform().SetPosition(_savedPosition);
    camera->transform().SetRotation(platform::Quaternion::Euler(_savedRotation));
    camera->follow = _savedFollowTransform;
  }
}

void NoclipCamera::Update() {
  using platform::Input;
  using platform::KeyCode;
  // Checked before the guard so the key also works while noclip is off. On the frame that switches
  // it off, the return below keeps the restored pose from being overwritten.
  if (Input::GetKeyDown(noclipActivationKey)) Toggle();
  if (!_isNoclipActivated) return;
  if (Input::GetKey(KeyCode::Escape)) platform::Application::Quit();
  if (Input::GetMouseButtonDown(1)) Input::SetCursorLocked(true);
  if (Input::GetMouseButtonUp(1)) Input::SetCursorLocked(false);
  if (Input::GetMouseButton(1)) {
    platform::Vector2 d = Input::MouseDelta() * (k_MouseSensitivityMultiplier * mouseSensitivity);
    if (invertY) d.y = -d.y;
    // The curve is read at the length of the scaled delta, and one factor serves both axes, so
    // faster drags can turn more without bending their direction. Inverting y does not change that
    // length.
    const float m = mouseSensitivityCurve.Evaluate(d.Magnitude());
    m_TargetCameraState.yaw += m * d.x;
    m_TargetCameraState.pitch += m * d.y;
  }
  platform::Vector3 direction;
  if (Input::GetKey(KeyCode::W)) direction += platform::Vector3(0, 0, 1);
  if (Input::GetKey(KeyCode::S)) direction += platform::Vector3(0, 0, -1);
  if (Input::GetKey(KeyCode::A)) direction += platform::Vector3(-1, 0, 0);
  if (Input::GetKey(KeyCode::D)) direction += platform::Vector3(1, 0, 0);
  if (Input::GetKey(KeyCode::Q)) direction += platform::Vector3(0, -1, 0);
  if (Input::GetKey(KeyCode::E)) direction += platform::Vector3(0, 1, 0);
  boost += Input::MouseScrollDelta().y * 0.01f;
  const float dt = platform::Time::DeltaTime();
  // boost is an exponent, so each step of 1 doubles the speed and negative values slow it without
  // reversing it: 3 gives 8 units per second, or 80 with left shift held.
  const float speed = (Input::GetKey(KeyCode::LeftShift) ? 10.0f : 1.0f) * std::pow(2.0f, boost);
  m_TargetCameraState.Translate(direction * dt * speed);
  // 4.605171 = -ln 0.01: 99 % of the gap closes in one lerp time.
  const float positionPct = positionLerpTime > 0 ? 1 - std::exp(-4.605171f / positionLerpTime * dt) : 1.0f;
  // The exponential makes smoothing independent of frame rate. With a lerp time of 0.2, a 0.1 s
  // frame closes 90 % of the gap and two of them 99 %, the same as one 0.2 s frame. A lerp time of
  // zero or less snaps to the target and avoids the division.
  const float rotationPct = rotationLerpTime > 0 ? 1 - std::exp(-4.605171f / rotationLerpTime * dt) : 1.0f;
  m_InterpolatingCameraState.LerpTowards(m_TargetCameraState, positionPct, rotationPct);
  m_InterpolatingCameraState.UpdateTransform(transform());
}

}  // namespace game::services
