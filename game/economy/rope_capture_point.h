/*
 * Groups the scene references for one rope anchor and hands them out as plain pointers. It has no
 * update or other logic of its own.
 */
#pragma once
// One visual anchor of the rope: where it attaches and the effects it plays there.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace platform

namespace game::economy {

class RopeCapturePoint : public platform::Component {
 public:
  platform::Ref<platform::Transform> point;
  platform::Ref<platform::ParticleSystem> pullVfx;
  platform::Ref<platform::ParticleSystem> captureVfx;
  platform::Ref<platform::GameObject> pointVisual;

  static void Reflect(platform::TypeBuilder<RopeCapturePoint>& t) {
    // The strings, not the C++ member names, are what the type builder receives, so a member can
    // be renamed as long as its string stays the same.
    t.Field("point", &RopeCapturePoint::point)
        .Field("pullVfx", &RopeCapturePoint::pullVfx)
        .Field("captureVfx", &RopeCapturePoint::captureVfx)
        .Field("pointVisual", &RopeCapturePoint::pointVisual);
  }
  // The getters resolve the reference at the call, so a caller has to allow for null.
  platform::Transform* Point() const { return point.Get(); }
  platform::ParticleSystem* PullVfx() const { return pullVfx.Get(); }
  platform::ParticleSystem* CaptureVfx() const { return captureVfx.Get(); }
  platform::GameObject* PointVisual() const { return pointVisual.Get(); }
};

}  // namespace game::economy
