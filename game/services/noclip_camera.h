#pragma once
// Free flight for developers: a key takes the level's virtual camera off its follow target and flies it
// with W A S D Q E and the right mouse button; the same key puts it back where it was, following again.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/input/key_code.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector.h"

namespace platform {
class Transform;
class VirtualCamera;
}  // namespace platform

namespace game::services {

class NoclipCamera : public platform::Component {
 public:
  struct CameraState {
    float yaw = 0, pitch = 0, roll = 0;
    float x = 0, y = 0, z = 0;
    void SetFromTransform(const platform::Transform& t);
    void Translate(platform::Vector3 v);
    void LerpTowards(const CameraState& target, float positionLerpPct, float rotationLerpPct);
    void UpdateTransform(platform::Transform& t) const;
  };

  static constexpr float k_MouseSensitivityMultiplier = 0.01f;

  // Level data.
  platform::KeyCode noclipActivationKey = platform::KeyCode::V;
  float boost = 3.5f;
  float positionLerpTime = 0.2f;
  float mouseSensitivity = 60;
  platform::AnimationCurve mouseSensitivityCurve;
  float rotationLerpTime = 0.01f;
  bool invertY = false;

  NoclipCamera();
  static void Reflect(platform::TypeBuilder<NoclipCamera>& t);
  void Start() override;
  void Update() override;

  bool IsActive() const { return _isNoclipActivated; }

 private:
  void Toggle();
  platform::Ref<platform::VirtualCamera> _camera;
  bool _isNoclipActivated = false;
  platform::Vector3 _savedRotation;
  platform::Vector3 _savedPosition;
  platform::Ref<platform::Transform> _savedFollowTransform;
  CameraState m_TargetCameraState;
  CameraState m_InterpolatingCameraState;
};

}  // namespace game::services
