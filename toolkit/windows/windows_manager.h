#pragma once
// The persistent window layer: made from the resource "WindowManager" the first time anybody asks for it,
// it survives every scene load. Windows are the children of `windowsContainer`; sibling order is stacking
// order and the last child is the top window. A closing window stays a child (and can still be "on top")
// until its delayed destruction.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "toolkit/windows/window_controller.h"

namespace platform {
class CanvasGroup;
class CanvasScaler;
}  // namespace platform

namespace toolkit::windows {

class WindowsManager : public platform::Component {
 public:
  // Template data.
  platform::Ref<platform::Transform> windowsContainer;
  // The full-screen fade overlay; its alpha is the fade amount.
  platform::Ref<platform::CanvasGroup> fadeGroup;
  platform::Ref<platform::CanvasScaler> canvasScaler;

  static void Reflect(platform::TypeBuilder<WindowsManager>& t);

  // The single manager, made on first use; null (with "Failed to instantiate WindowManager!" in the log)
  // when the template is missing or carries no WindowsManager.
  static WindowsManager* Instance();

  template <class T>
  static T* Create(const std::string& windowName) {
    WindowsManager* m = Instance();
    return m ? m->CreateWindow<T>(windowName) : nullptr;
  }

  // A window placed in the container under exactly `windowName` is moved to the top and refreshed; otherwise
  // a new copy of "Windows/<windowName>" is opened on top (copies are named "<name>(Clone)", so repeated
  // calls stack new instances). Null when the template is missing or has no T.
  template <class T>
  T* CreateWindow(const std::string& windowName) {
    static_assert(std::is_base_of_v<WindowController, T>);
    if (T* existing = SearchForWindow<T>(nullptr, windowName)) {
      MakeWindowOnTop(*existing);
      existing->UpdateView();
      return existing;
    }
    platform::GameObject* copy = InstantiateWindow(
        windowName, [](const platform::GameObject& t) { return t.GetComponent<T>() != nullptr; });
    T* window = copy ? copy->GetComponent<T>() : nullptr;
    if (!window) return nullptr;
    window->_windowName = windowName;
    window->OpenWindow();
    return window;
  }

  // Both search the manager's own windows container; `container` is not consulted.
  template <class T>
  T* SearchForWindow(platform::Transform* /*container*/) const {
    if (!windowsContainer) return nullptr;
    for (platform::Transform* child : windowsContainer->Children())
      if (T* w = child->gameObject().GetComponent<T>()) return w;
    return nullptr;
  }
  // Exact, case-sensitive match of the object's name.
  template <class T>
  T* SearchForWindow(platform::Transform* /*container*/, std::string_view name) const {
    if (!windowsContainer) return nullptr;
    for (platform::Transform* child : windowsContainer->Children())
      if (child->gameObject().Name() == name)
        if (T* w = child->gameObject().GetComponent<T>()) return w;
    return nullptr;
  }

  bool IsWindowOnTop(const WindowController& window) const;
  void MakeWindowOnTop(WindowController& window);
  static void MoveToTop(WindowController& window);

  // Closes the window of the container's last child, if it has one.
  void CloseTopWindow();
  static void CloseTop();
  // Closes every window in the container's subtree, inactive and nested ones included, depth first.
  void CloseAllWindows();
  static void CloseAll();

  // Tweens the fade overlay's alpha to `fadeValue` over `fadeTime` seconds after `delay` seconds, on game
  // time, then calls `action`. Without an overlay the action still runs after the same wait.
  void ChangeFade(float fadeValue, float delay, float fadeTime, std::function<void()> action = {});

  // A pointer movement in screen pixels as canvas units.
  platform::Vector3 UnscaleEventDelta(platform::Vector3 vec) const;

 private:
  platform::GameObject* InstantiateWindow(const std::string& windowName,
                                          const std::function<bool(const platform::GameObject&)>& hasType);

  inline static platform::Ref<WindowsManager> _instance;
  inline static bool _creating = false;
};

}  // namespace toolkit::windows
