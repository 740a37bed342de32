#pragma once
// The joystick overlay window ("JoystickWindow"): each frame it lets the joystick read touches only while no
// finger and no pointer is over another UI element, and it relays the joystick's events to the game.
#include "game/input/joystick_controller.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/window_controller.h"

namespace game::input {

class JoystickWindow : public toolkit::windows::WindowController {
 public:
  platform::Ref<JoystickController> joystickController;  // set in the window's template
  // While set, the gate is skipped and the joystick keeps whatever activity it had (throws, blocked input).
  bool IsDisabled = false;
  platform::Event<platform::Vector3> OnJoystickMoveStart;
  platform::Event<platform::Vector3> OnJoystickMoved;
  platform::Event<platform::Vector3> OnJoystickMoveEnd;

  static void Reflect(platform::TypeBuilder<JoystickWindow>& t);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ResetJoyStickState();

 private:
  void HandleStartMove(platform::Vector3 position) { OnJoystickMoveStart.Invoke(position); }
  void HandleMoved(platform::Vector3 position) { OnJoystickMoved.Invoke(position); }
  void HandleEndMove(platform::Vector3 position) { OnJoystickMoveEnd.Invoke(position); }
  static bool IsAnyPointerOverUi();

  // The controller the handlers were added to, so they come off the same one.
  platform::Ref<JoystickController> _subscribed;
};

}  // namespace game::input
