#pragma once
// An auto-lock marker on a lockable target (an enemy, a destructible object): where thrown objects go and
// where the reticle sits.
#include "platform/math/vector.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game::capture {

class IAutoLock {
 public:
  virtual ~IAutoLock() = default;
  // A disabled marker is never collected and is dropped from the zone.
  virtual bool IsAutoLockDisabled() const = 0;
  // Where thrown objects are sent.
  virtual platform::Transform& PointForPush() const = 0;
  // The point the reticle marks.
  virtual platform::Transform& PointForLockTarget() const = 0;
  virtual platform::GameObject& MarkerObject() const = 0;
  // Added to the marker's position to place the reticle.
  virtual platform::Vector3 Offset() const = 0;
};

}  // namespace game::capture
