#pragma once
// The on-screen joystick as other parts drive it. Every event carries the finger's screen position in
// pixels (z = 0), never a clamped knob position.
#include "platform/core/event.h"
#include "platform/math/vector.h"

namespace game::input {

class IJoystick {
 public:
  virtual ~IJoystick() = default;
  // Subscribe and unsubscribe through the events' Add / Remove.
  virtual platform::Event<platform::Vector3>& MoveStartEvent() = 0;
  virtual platform::Event<platform::Vector3>& MovedEvent() = 0;
  virtual platform::Event<platform::Vector3>& MoveEndEvent() = 0;
  virtual void MoveJoystickToTouchPoint(platform::Vector3 newPos) = 0;
  virtual void ResetJoyStickState() = 0;
  virtual void AllowUpdate(bool isAllowUpdate) = 0;
};

}  // namespace game::input
