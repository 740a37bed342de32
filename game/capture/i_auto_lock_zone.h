#pragma once
// The auto-lock zone as the capture manager asks it where to throw. The auto-lock zone controller
// implements it.
#include "platform/math/vector.h"

namespace game::capture {

class IAutoLockZone {
 public:
  virtual ~IAutoLockZone() = default;
  // A current lock target exists.
  virtual bool IsAutoLockTargetExist() const = 0;
  // The position of the current target's push point.
  virtual platform::Vector3 AutoLockTargetPosition() const = 0;
};

}  // namespace game::capture
