#pragma once
// A view into the world: perspective (vertical field of view) or orthographic, looking along its object's
// forward. Screen points are pixels of the Screen with the origin at the bottom left; their z is the
// distance in front of the camera in world units. Viewport points are the same in 0..1.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector.h"
#include "platform/render/ray.h"

namespace platform {

class RenderState;

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // The desktop renderer draws a sky behind the world (the background colour overhead, paler at the
  // horizon) and fades far surfaces into the horizon's colour; off, the frame is cleared to the background.
  bool sky = false;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units

  static void Reflect(TypeBuilder<Camera>& t);
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled camera tagged "MainCamera" (in the order they were enabled), or null.
  static Camera* Main();

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  // World -> camera space (left-handed, looking down +z); ignores the transform's scale.
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 CameraToWorldMatrix() const;
  // Camera space -> clip space (OpenGL depth range -1..1).
  Matrix4x4 ProjectionMatrix() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen.x, screen.y, 0)); }

 private:
  // Camera-space point at viewport (x, y) and distance z in front.
  Vector3 ViewportToCameraSpace(Vector3 viewport) const;

  RenderState* registeredIn_ = nullptr;  // the engine state that lists this camera while it is enabled
};

}  // namespace platform
