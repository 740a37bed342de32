/*
 * Runs the joystick's gesture cycle from one pointer source per frame: the first touch or, in the
 * editor, the left mouse button. A press moves the base under the pointer, each held frame moves
 * the knob, and a release puts both back. The matching event is raised after the graphics have
 * moved, so listeners see them in place. While isActive is false nothing is read and no event is
 * raised.
 */
#include "game/input/joystick_controller.h"

#include "game/input/canvas_point.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace game::input {

using platform::Vector3;

void JoystickController::Reflect(platform::TypeBuilder<JoystickController>& t) {
  t.Field("maxRadiusDistance", &JoystickController::maxRadiusDistance)
      .Field("joystick", &JoystickController::joystick)
      .Field("circle", &JoystickController::circle)
      .Field("centerJoystickPoint", &JoystickController::centerJoystickPoint)
      .Operation("ResetJoyStickState", &JoystickController::ResetJoyStickState)
      .Operation("AllowUpdate", &JoystickController::AllowUpdate);
}

void JoystickController::Start() {
  // Must happen before any reset, which sends the base back to this position.
  if (joystick) defaultJoystickPosition = canvas_point::Position(*joystick);
}

void JoystickController::Update() {
  if (!isActive) return;
  if (ReadsMouse()) {
    EditorUpdate();
  } else {
    UpdateTouchInput();
  }
}

bool JoystickController::ReadsMouse() {
  return platform::Engine::Get().Flavour() == platform::BuildFlavour::Editor &&
         !platform::Input::System().MouseAsTouch();
}

void JoystickController::MoveJoystickToTouchPoint(Vector3 newPos) {
  if (joystick) canvas_point::SetPosition(*joystick, newPos);
}

// The knob gets the rest point's local position as it stands, which relies on the two sharing a
// parent space.
void JoystickController::ResetJoyStickState() {
  if (joystick) canvas_point::SetPosition(*joystick, defaultJoystickPosition);
  if (circle && centerJoystickPoint)
    canvas_point::SetLocalPosition(*circle, canvas_point::LocalPosition(*centerJoystickPoint));
}

void JoystickController::MoveCircleToTarget(Vector3 position) {
  if (!circle) return;
  // Putting the knob under the finger and reading its local position back is the finger in the parent's
  // local units; worked out directly, the parent's layout is computed once.
  const platform::UiFrame parent = canvas_point::ParentFrame(*circle);
  Vector3 local;
  // A knob without a RectTransform is really moved to the pointer and its local position read
  // back; the final SetLocalPosition then replaces that temporary place.
  if (circle->gameObject().GetComponent<platform::RectTransform>()) {
    local = canvas_point::ToLocal(parent, position);
  } else {
    circle->SetPosition(position);
    local = circle->LocalPosition();
  }
  if (centerJoystickPoint) {
    // A rest point beside the knob can reuse the parent frame already worked out; one under
    // another parent needs its own.
    local -= centerJoystickPoint->Parent() == circle->Parent()
                 ? canvas_point::LocalPosition(*centerJoystickPoint, parent)
                 : canvas_point::LocalPosition(*centerJoystickPoint);
  }
  // Only the length is limited, the direction is kept: with a limit of 25, an offset of (30, 40)
  // has length 50 and becomes (15, 20).
  canvas_point::SetLocalPosition(*circle, parent, Vector3::ClampMagnitude(local, maxRadiusDistance));
}

void JoystickController::UpdateTouchInput() {
  if (platform::Input::TouchCount() == 0) return;
  // The list is not empty here, because the count was checked above; front() on an empty list
  // would be undefined.
  const platform::Touch touch = platform::Input::Touches().front();
  const Vector3 p(touch.position.x, touch.position.y, 0);
  switch (touch.phase) {
    case platform::TouchPhase::Began:
      MoveJoystickToTouchPoint(p);
      OnMoveStart.Invoke(p);
      break;
    case platform::TouchPhase::Moved:
    case platform::TouchPhase::Stationary:
      MoveCircleToTarget(p);
      OnMoved.Invoke(p);
      break;
    case platform::TouchPhase::Ended:
      ResetJoyStickState();
      OnMoveEnd.Invoke(p);
      break;
    case platform::TouchPhase::Canceled:
      // The graphics stay where they are until the next touch.
      break;
  }
}

void JoystickController::EditorUpdate() {
  const platform::Vector2 mouse = platform::Input::MousePosition();
  const Vector3 p(mouse.x, mouse.y, 0);
  if (platform::Input::GetMouseButtonDown(0)) {
    MoveJoystickToTouchPoint(p);
    OnMoveStart.Invoke(p);
  }
  // The three tests are independent, not a chain: a press frame in which the button also reads as
  // held raises start and then moved, whereas a touch that began raises start alone.
  if (platform::Input::GetMouseButton(0)) {
    MoveCircleToTarget(p);
    OnMoved.Invoke(p);
  }
  if (platform::Input::GetMouseButtonUp(0)) {
    ResetJoyStickState();
    OnMoveEnd.Invoke(p);
  }
}

}  // namespace game::input
