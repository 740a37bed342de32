/*
 * Creates a window from a template, at start or on request, and opens it under a fixed branch of
 * the window manager. It checks the template, finds the parent, records the name, opens the window
 * and then announces it. Each creation replaces the remembered window, so SetWindowState reaches
 * only the latest one, and earlier windows are not closed.
 */
#include "toolkit/windows/window_spawner.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "toolkit/windows/windows_manager.h"

namespace toolkit::windows {

namespace {
// The window parent inside the manager template: root / child 0 / child 0 / child 1.
platform::Transform* SpawnParent(WindowsManager& manager) {
  platform::Transform* t = &manager.gameObject().transform();
  for (int index : {0, 0, 1}) {
    if (index >= t->ChildCount()) return nullptr;
    t = t->GetChild(index);
  }
  return t;
}
}  // namespace

void WindowSpawner::Reflect(platform::TypeBuilder<WindowSpawner>& t) {
  t.Field("createOnStart", &WindowSpawner::createOnStart)
      .Field("windowPrefab", &WindowSpawner::windowPrefab)
      .Operation("CreateWindow", &WindowSpawner::CreateWindow)
      .Operation("SetWindowState", &WindowSpawner::SetWindowState);
}

void WindowSpawner::Start() {
  if (createOnStart) CreateWindow();
}

void WindowSpawner::CreateWindow() {
  const std::string where = "WindowSpawner on '" + gameObject().Name() + "'";
  platform::GameObject* tpl = windowPrefab.empty() ? nullptr : platform::Resources::Load(windowPrefab);
  // Checked on the template before anything is copied, so the copy's WindowController is used
  // below without a null test.
  if (!tpl || !tpl->GetComponent<WindowController>()) {
    platform::Log::Error(where + ": field 'windowPrefab' ('" + windowPrefab + "') names no window template");
    return;
  }
  WindowsManager* manager = WindowsManager::Instance();
  if (!manager) return;
  platform::Transform* parent = SpawnParent(*manager);
  if (!parent) {
    platform::Log::Error(where + ": the window manager template has no child at 0/0/1 to hold windows");
    return;
  }
  WindowController* window = platform::Instantiate(*tpl, parent, false)->GetComponent<WindowController>();
  _createdWindow.Reset(window);
  // Must come before OpenWindow, which reports this name in its trace event.
  window->_windowName = tpl->Name();
  window->OpenWindow();
  // Listeners receive a window that is already open, with its show transitions started.
  OnWindowCreated.Invoke(window);
  // Keeps the developers' panel above whatever was just opened.
  if (platform::Engine::Get().Flavour() != platform::BuildFlavour::Release && manager->windowsContainer) {
    for (platform::Transform* child : manager->windowsContainer->Children())
      for (WindowController* w : child->gameObject().GetComponents<WindowController>())
        if (w->TypeName() == "DebugWindow") {
          // Leaves both loops right after the move, because the move reorders the children being
          // walked.
          manager->MakeWindowOnTop(*w);
          return;
        }
  }
}

void WindowSpawner::SetWindowState(bool state) {
  // Shows or hides the object without closing the window: no transition is started here and
  // onWindowClose is not raised. It does nothing once the window is gone.
  if (WindowController* w = _createdWindow.Get()) w->gameObject().SetActive(state);
}

}  // namespace toolkit::windows
