#pragma once
// The floating joystick: reads the first touch each frame while allowed, moves its graphics (on a
// screen-overlay canvas, so world positions are screen pixels) and raises its move events.
#include "game/input/i_joystick.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::input {

class JoystickController : public platform::Component, public IJoystick {
 public:
  platform::Event<platform::Vector3> OnMoveStart;
  platform::Event<platform::Vector3> OnMoved;
  platform::Event<platform::Vector3> OnMoveEnd;
  float maxRadiusDistance = 25;                            // level data: knob travel, canvas local units
  platform::Ref<platform::Transform> joystick;             // level data: base and knob; jumps to the finger
  platform::Ref<platform::Transform> circle;               // level data: the knob
  platform::Ref<platform::Transform> centerJoystickPoint;  // level data: the knob's rest point
  platform::Vector3 defaultJoystickPosition;  // where the graphic rests; taken once before the first frame
  bool isActive = false;                      // whether touches are read this frame (set by the window)

  static void Reflect(platform::TypeBuilder<JoystickController>& t);

  void Start() override;
  void Update() override;

  platform::Event<platform::Vector3>& MoveStartEvent() override { return OnMoveStart; }
  platform::Event<platform::Vector3>& MovedEvent() override { return OnMoved; }
  platform::Event<platform::Vector3>& MoveEndEvent() override { return OnMoveEnd; }
  void MoveJoystickToTouchPoint(platform::Vector3 newPos) override;
  void ResetJoyStickState() override;
  void AllowUpdate(bool isAllowUpdate) override { isActive = isAllowUpdate; }

  // Puts the knob under `position`, then keeps it within maxRadiusDistance of the rest point.
  void MoveCircleToTarget(platform::Vector3 position);
  // The touch cycle (a device build) and the same cycle on the left mouse button (desktop without
  // mouse-as-touch).
  void UpdateTouchInput();
  void EditorUpdate();

  // Editor-flavour builds read the mouse, unless the platform already turns the mouse into touch 0.
  static bool ReadsMouse();
};

}  // namespace game::input
