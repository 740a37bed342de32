#pragma once
// Opens a window from a template at start, parenting it under the manager's fixed child path 0/0/1 rather
// than going through CreateWindow (no search, no name).
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/window_controller.h"

namespace toolkit::windows {

class WindowSpawner : public platform::Component {
 public:
  platform::Event<WindowController*> OnWindowCreated;
  bool createOnStart = true;
  // Resource path of a template with a WindowController, e.g. "Windows/JoystickWindow".
  std::string windowPrefab;

  static void Reflect(platform::TypeBuilder<WindowSpawner>& t);

  void Start() override;

  void CreateWindow();
  void SetWindowState(bool state);
  WindowController* CreatedWindow() const { return _createdWindow.Get(); }

 private:
  platform::Ref<WindowController> _createdWindow;
};

}  // namespace toolkit::windows
