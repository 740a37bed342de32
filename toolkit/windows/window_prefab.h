#pragma once
// A level-data slot that opens and closes one window by its template's name.
#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "toolkit/windows/windows_manager.h"

namespace toolkit::windows {

template <class T>
class WindowPrefabOf {
 public:
  // The window template, by name ("NewScoreWindow"; a resource path such as "Windows/NewScoreWindow" is
  // accepted too, only its last part counts).
  std::string prefab;

  T* Window() const { return window.Get(); }

  // Closes the window opened last, then opens a new one.
  T* Open() {
    Close();
    WindowsManager* manager = WindowsManager::Instance();
    window.Reset(manager ? manager->CreateWindow<T>(TemplateName()) : nullptr);
    return window.Get();
  }
  template <class TR>
  TR* OpenAs() {
    return dynamic_cast<TR*>(Open());
  }
  // The slot keeps referring to the closed window until its destruction.
  void Close() {
    if (T* w = window.Get()) w->CloseWindow();
  }

  std::string TemplateName() const {
    const size_t slash = prefab.find_last_of('/');
    return slash == std::string::npos ? prefab : prefab.substr(slash + 1);
  }

  static void Reflect(platform::StructBuilder<WindowPrefabOf>& s) {
    s.Field("prefab", &WindowPrefabOf::prefab);
  }

  platform::Ref<T> window;
};

// The form level data stores.
using WindowPrefab = WindowPrefabOf<WindowController>;

}  // namespace toolkit::windows
