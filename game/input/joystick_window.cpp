/*
 * Gates the joystick by what lies under the pointers and passes its move events on as the window's
 * own. Start adds the handlers, Update sets the controller's isActive flag, and OnDestroy takes
 * the handlers off through _subscribed, even if the joystickController field has changed since.
 */
#include "game/input/joystick_window.h"

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace game::input {

void JoystickWindow::Reflect(platform::TypeBuilder<JoystickWindow>& t) {
  t.Base<toolkit::windows::WindowController>()
      .Field("joystickController", &JoystickWindow::joystickController)
      .Field("IsDisabled", &JoystickWindow::IsDisabled)
      .Operation("ResetJoyStickState", &JoystickWindow::ResetJoyStickState);
}

void JoystickWindow::Start() {
  JoystickController* controller = joystickController.Get();
  if (!controller) return;
  controller->OnMoveStart.Add(this, &JoystickWindow::HandleStartMove);
  controller->OnMoved.Add(this, &JoystickWindow::HandleMoved);
  controller->OnMoveEnd.Add(this, &JoystickWindow::HandleEndMove);
  _subscribed.Reset(controller);
}

void JoystickWindow::Update() {
  if (IsDisabled) return;
  // If the controller's Update runs before this one, it acts on the value set a frame earlier.
  if (JoystickController* controller = joystickController.Get()) controller->isActive = !IsAnyPointerOverUi();
}

void JoystickWindow::OnDestroy() {
  if (JoystickController* controller = _subscribed.Get()) {
    controller->OnMoveStart.Remove(this, &JoystickWindow::HandleStartMove);
    controller->OnMoved.Remove(this, &JoystickWindow::HandleMoved);
    controller->OnMoveEnd.Remove(this, &JoystickWindow::HandleEndMove);
  }
  _subscribed.Reset();
}

void JoystickWindow::ResetJoyStickState() {
  if (JoystickController* controller = joystickController.Get()) controller->ResetJoyStickState();
}

// One finger over the UI is enough to stop the joystick, even when the first touch, the one it
// follows, is elsewhere.
bool JoystickWindow::IsAnyPointerOverUi() {
  for (const platform::Touch& touch : platform::Input::Touches())
    if (platform::EventSystem::IsPointerOverGameObject(touch.fingerId)) return true;
  // With no touches the loop does nothing, and this call without a finger id decides alone.
  return platform::EventSystem::IsPointerOverGameObject();
}

}  // namespace game::input
