#pragma once
// Opens the joystick window before its first frame (unless told not to) and tells listeners about it.
#include "game/input/joystick_window.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::input {

class JoystickWindowCreator : public platform::Component {
 public:
  platform::Event<JoystickWindow*> OnJoystickWindowCreated;
  bool createOnStart = true;  // level data

  static void Reflect(platform::TypeBuilder<JoystickWindowCreator>& t);

  void Start() override;

  void CreateJoystickWindow();
  void SetJoystickWindowEnableState(bool state);
  JoystickWindow* Window() const { return _joystickWindow.Get(); }

  // The debug panel must stay above the joystick overlay; development builds only.
  static void KeepDebugWindowOnTop();

 private:
  platform::Ref<JoystickWindow> _joystickWindow;
};

}  // namespace game::input
