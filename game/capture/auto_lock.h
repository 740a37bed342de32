#pragma once
// An auto-lock marker. At creation its offset is the marker's position minus its lock-target point's, with
// the height made positive, so a lock-target point above or below the marker puts the reticle that far
// above it. Unset points are the marker's own transform. For a ray to report the marker, its collider
// needs a body of its own (a kinematic one); otherwise the hit names the owner's body.
#include "game/capture/i_auto_lock.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::capture {

class AutoLock : public platform::Component, public IAutoLock {
 public:
  platform::Vector3 offset;                               // computed at creation
  bool isAutoLockDisabled = false;                        // level data
  platform::Ref<platform::Transform> pointForPush;        // level data
  platform::Ref<platform::Transform> pointForLockTarget;  // level data

  static void Reflect(platform::TypeBuilder<AutoLock>& t);

  // The creation step; subclasses extend it.
  void Awake() override;

  bool IsAutoLockDisabled() const override { return isAutoLockDisabled; }
  platform::Transform& PointForPush() const override;
  platform::Transform& PointForLockTarget() const override;
  platform::GameObject& MarkerObject() const override { return gameObject(); }
  platform::Vector3 Offset() const override { return offset; }

 protected:
  // Switches the marker's own object off (its owner died, was captured or destroyed).
  void SwitchOff();
};

}  // namespace game::capture
