/*
 * Converts points between world, viewport and screen space, and lists enabled cameras in the
 * current RenderState. Going to the screen uses the view and projection matrices; coming back
 * rebuilds the camera-space point from the field of view or orthographic size, then applies the
 * object's position and rotation. Both ways must use the same clamps and aspect to stay inverses.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/input/screen.h"
#include "platform/render/render_state.h"

namespace platform {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("sky", &Camera::sky)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize);
}

void Camera::OnEnable() {
  // Remembered so that OnDisable removes the camera from the list it joined, even if another state
  // is current by then.
  registeredIn_ = RenderState::Current();
  if (registeredIn_) registeredIn_->cameras.push_back(this);
}

void Camera::OnDisable() {
  if (registeredIn_) std::erase(registeredIn_->cameras, this);
  registeredIn_ = nullptr;
}

Camera* Camera::Main() {
  RenderState* s = RenderState::Current();
  if (!s) return nullptr;
  for (Camera* c : s->cameras)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::PixelWidth() const {
  // At least one pixel, so a zero-sized screen cannot make Aspect or ScreenToViewportPoint divide
  // by zero.
  return std::max(1, Screen::Width());
}
int Camera::PixelHeight() const {
  return std::max(1, Screen::Height());
}
float Camera::Aspect() const {
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
  return Matrix4x4::TRS(transform().Position(), transform().Rotation(), Vector3::One());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  // Inverse of a rotation + translation, without a general inverse.
  Quaternion inv = Quaternion::Inverse(transform().Rotation());
  // The right-hand factor applies first: move the camera to the origin, then undo its rotation.
  return Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-transform().Position());
}

Matrix4x4 Camera::ProjectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  // Keeps the depth range from being empty: near and far both at 0.3 give a far of 0.301.
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = h * Aspect();
    return Matrix4x4::Orthographic(-w, w, -h, h, n, f);
  }
  // At 180 degrees the half-angle tangent blows up. ViewportToCameraSpace repeats this clamp and
  // must change with it.
  float fov = mathf::Clamp(fieldOfView, 0.01f, 179.0f);
  return Matrix4x4::Perspective(fov, Aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 v = WorldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = ProjectionMatrix() * Vector4(v, 1.0f);
  float w = orthographic ? 1.0f : clip.w;
  // A point on the camera's plane has no projection: keep the sign and a tiny magnitude.
  if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  // Maps -1..1 to 0..1, so the centre lands on 0.5. The z is camera-space distance, not clip
  // depth; a negative one means the point is behind the camera.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  return {p.x * static_cast<float>(PixelWidth()), p.y * static_cast<float>(PixelHeight()), p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  return {p.x / static_cast<float>(PixelWidth()), p.y / static_cast<float>(PixelHeight()), p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToCameraSpace(Vector3 p) const {
  float nx = p.x * 2.0f - 1.0f, ny = p.y * 2.0f - 1.0f;
  if (orthographic) return {nx * orthographicSize * Aspect(), ny * orthographicSize, p.z};
  // At 90 degrees t is 1, so at distance 10 the top edge (y = 1) lies 10 units above the centre.
  float t = std::tan(mathf::Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad * 0.5f);
  return {nx * t * Aspect() * p.z, ny * t * p.z, p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
  return transform().Position() + transform().Rotation() * ViewportToCameraSpace(p);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(p));
}

Ray Camera::ViewportPointToRay(Vector3 p) const {
  float n = std::max(nearClipPlane, 1e-4f);
  // The caller's z is ignored; the ray starts at the near distance.
  Vector3 onNear = ViewportToWorldPoint({p.x, p.y, n});
  if (orthographic) return Ray(onNear, transform().Forward());
  // The near distance is at least 1e-4, which keeps this direction from being zero.
  return Ray(onNear, onNear - transform().Position());
}

Ray Camera::ScreenPointToRay(Vector3 p) const {
  return ViewportPointToRay(ScreenToViewportPoint(p));
}

}  // namespace platform
