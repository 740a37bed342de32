/*
 * Opens the joystick window, on start or on request, and keeps a reference through which it can be
 * shown or hidden later. Creation runs in a fixed order: store the window, tell the listeners,
 * then lift the debug window above it.
 */
#include "game/input/joystick_window_creator.h"

#include "platform/core/engine.h"
#include "toolkit/windows/windows_manager.h"

namespace game::input {

namespace {
constexpr const char* kJoystickWindowName = "JoystickWindow";
constexpr const char* kDebugWindowName = "DebugWindow";
}  // namespace

void JoystickWindowCreator::Reflect(platform::TypeBuilder<JoystickWindowCreator>& t) {
  t.Field("createOnStart", &JoystickWindowCreator::createOnStart)
      .Operation("CreateJoystickWindow", &JoystickWindowCreator::CreateJoystickWindow)
      .Operation("SetJoystickWindowEnableState", &JoystickWindowCreator::SetJoystickWindowEnableState);
}

void JoystickWindowCreator::Start() {
  if (createOnStart) CreateJoystickWindow();
}

void JoystickWindowCreator::CreateJoystickWindow() {
  // Stored before the event is raised, so a listener that calls Window() already gets the new one.
  _joystickWindow.Reset(toolkit::windows::WindowsManager::Create<JoystickWindow>(kJoystickWindowName));
  OnJoystickWindowCreated.Invoke(_joystickWindow.Get());
  KeepDebugWindowOnTop();
}

void JoystickWindowCreator::SetJoystickWindowEnableState(bool state) {
  // Without a window this does nothing, and the wanted state is not remembered for one created
  // later.
  if (JoystickWindow* window = _joystickWindow.Get()) window->gameObject().SetActive(state);
}

void JoystickWindowCreator::KeepDebugWindowOnTop() {
  if (platform::Engine::Get().Flavour() == platform::BuildFlavour::Release) return;
  toolkit::windows::WindowsManager* manager = toolkit::windows::WindowsManager::Instance();
  if (!manager || !manager->windowsContainer) return;
  // Found by the name it was opened by, so this module needs no link to the debug tools.
  for (platform::Transform* child : manager->windowsContainer->Children()) {
    auto* window = child->gameObject().GetComponent<toolkit::windows::WindowController>();
    if (window && window->WindowName() == kDebugWindowName) {
      manager->MakeWindowOnTop(*window);
      // Leaving at once keeps the loop from going on over a child list that the move may have
      // reordered.
      return;
    }
  }
}

}  // namespace game::input
