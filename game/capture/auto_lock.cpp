/*
 * Computes the reticle offset once, at creation, and resolves the two optional points to a
 * transform that callers can use directly.
 */
#include "game/capture/auto_lock.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace game::capture {

void AutoLock::Reflect(platform::TypeBuilder<AutoLock>& t) {
  t.Field("offset", &AutoLock::offset)
      .Field("isAutoLockDisabled", &AutoLock::isAutoLockDisabled)
      .Field("pointForPush", &AutoLock::pointForPush)
      .Field("pointForLockTarget", &AutoLock::pointForLockTarget);
}

void AutoLock::Awake() {
  // With the marker at height 1 and the lock point at height 3, y is -2 and becomes 2; x and z
  // keep their signs.
  offset = transform().Position() - PointForLockTarget().Position();
  offset.y = std::fabs(offset.y);
}

platform::Transform& AutoLock::PointForPush() const {
  platform::Transform* p = pointForPush.Get();
  return p ? *p : transform();
}

platform::Transform& AutoLock::PointForLockTarget() const {
  platform::Transform* p = pointForLockTarget.Get();
  return p ? *p : transform();
}

void AutoLock::SwitchOff() {
  gameObject().SetActive(false);
}

}  // namespace game::capture
