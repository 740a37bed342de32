/*
 * Keeps one window manager, copied from a template on first use, through which windows are
 * created, ordered and closed. The children of windowsContainer serve as the window stack, with
 * the last sibling on top, so the order is read from the scene each time and no separate list has
 * to be kept in step. The static forms fetch the instance, possibly creating it, and pass the call
 * to the member that does the work. The manager also fades a shared canvas group and converts
 * vectors from screen pixels to canvas units.
 */
#include "toolkit/windows/windows_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/screen.h"
#include "platform/scene/resources.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "toolkit/timing/j_tween.h"

namespace toolkit::windows {

namespace {
constexpr const char* kManagerResource = "WindowManager";
constexpr const char* kWindowsFolder = "Windows/";
}  // namespace

void WindowsManager::Reflect(platform::TypeBuilder<WindowsManager>& t) {
  t.Field("windowsContainer", &WindowsManager::windowsContainer)
      .Field("fadeGroup", &WindowsManager::fadeGroup)
      .Field("canvasScaler", &WindowsManager::canvasScaler)
      .Operation("CloseTopWindow", &WindowsManager::CloseTopWindow)
      .Operation("CloseAllWindows", &WindowsManager::CloseAllWindows);
}

// Callers must expect null, both during creation and after a failure. A failure is not remembered,
// so the next call loads the template and tries again.
WindowsManager* WindowsManager::Instance() {
  if (_instance) return _instance.Get();
  // Something in the template asking for the manager while it is being copied must not copy it again.
  if (_creating) return nullptr;
  _creating = true;
  platform::GameObject* copy = nullptr;
  if (platform::GameObject* tpl = platform::Resources::Load(kManagerResource)) {
    copy = platform::Instantiate(*tpl);
    platform::DontDestroyOnLoad(copy);
  }
  _creating = false;
  _instance.Reset(copy ? copy->GetComponent<WindowsManager>() : nullptr);
  if (!_instance) {
    platform::Log::Error("Failed to instantiate WindowManager!");
    // A copy without a manager would otherwise pile up, one per call, for the rest of the run.
    if (copy) platform::Engine::Get().Destroy(copy);
  }
  return _instance.Get();
}

// Copies the template into the container but neither names nor opens the window. The type is
// tested on the template, so a mismatch costs no copy; that case and a missing template return
// null without a log entry here.
platform::GameObject* WindowsManager::InstantiateWindow(
    const std::string& windowName, const std::function<bool(const platform::GameObject&)>& hasType) {
  if (!windowsContainer) {
    platform::Log::Error("WindowsManager '" + gameObject().Name() +
                         "': field 'windowsContainer' is not set; cannot open '" + windowName + "'");
    return nullptr;
  }
  platform::GameObject* tpl = platform::Resources::Load(kWindowsFolder + windowName);
  if (!tpl || !hasType(*tpl)) return nullptr;
  return platform::Instantiate(*tpl, windowsContainer.Get(), false);
}

bool WindowsManager::IsWindowOnTop(const WindowController& window) const {
  if (!windowsContainer) return false;
  const platform::Transform& t = window.gameObject().transform();
  // Only a direct child of the container can be on top, so a window nested in another one does not
  // count. With three children, the top one has index 2.
  return t.Parent() == windowsContainer.Get() && t.GetSiblingIndex() + 1 == windowsContainer->ChildCount();
}

void WindowsManager::MakeWindowOnTop(WindowController& window) {
  if (!windowsContainer) return;
  window.gameObject().transform().SetSiblingIndex(windowsContainer->ChildCount());
}

void WindowsManager::MoveToTop(WindowController& window) {
  if (WindowsManager* m = Instance()) m->MakeWindowOnTop(window);
}

void WindowsManager::CloseTopWindow() {
  if (!windowsContainer || windowsContainer->ChildCount() == 0) return;
  platform::Transform* last = windowsContainer->GetChild(windowsContainer->ChildCount() - 1);
  // Looks at the last child alone: if it has no WindowController, nothing closes, even with
  // windows beneath it. A window still playing its hide animation remains last, so another call in
  // that time does not reach the next window.
  if (auto* window = last->gameObject().GetComponent<WindowController>()) window->CloseWindow();
}

void WindowsManager::CloseTop() {
  if (WindowsManager* m = Instance()) m->CloseTopWindow();
}

void WindowsManager::CloseAllWindows() {
  if (!windowsContainer) return;
  std::vector<platform::Ref<WindowController>> windows;
  // Searches the whole subtree, so windows nested in other windows and inactive ones are closed
  // too.
  for (WindowController* w : windowsContainer->gameObject().GetComponentsInChildren<WindowController>(true))
    windows.emplace_back(w);
  // Closing may open or destroy other windows (onWindowClose listeners): each is checked again.
  for (auto& w : windows)
    if (w) w->CloseWindow();
}

void WindowsManager::CloseAll() {
  if (WindowsManager* m = Instance()) m->CloseAllWindows();
}

void WindowsManager::ChangeFade(float fadeValue, float delay, float fadeTime, std::function<void()> action) {
  platform::CanvasGroup* group = fadeGroup.Get();
  if (!group) {
    // With no group to fade, the action still runs after the same span, so the caller's sequence
    // goes on: a delay of 0.5 and a fade of 1 give 1.5 seconds.
    if (action) timing::JTween::DoAfter(delay + fadeTime, std::move(action));
    return;
  }
  platform::Ref<platform::CanvasGroup> ref(group);
  platform::Tween* tween = platform::Tweens::To([ref] { return ref ? ref->alpha : 0.0f; },
                                                [ref](float a) {
                                                  if (ref) ref->alpha = a;
                                                },
                                                fadeValue, fadeTime)
                               ->SetDelay(delay)
                               ->SetTarget(group);
  if (action) tween->OnComplete(std::move(action));
}

// Divides by the canvas scale, a linear blend of the width and height ratios. With a 1000 by 500
// reference, a 2000 by 2000 screen and a match of 0.5, the ratios are 2 and 4, the scale is 3, and
// a movement of 30 pixels becomes 10 units. Without a usable scale the vector comes back
// unchanged.
platform::Vector3 WindowsManager::UnscaleEventDelta(platform::Vector3 vec) const {
  const platform::CanvasScaler* scaler = canvasScaler.Get();
  if (!scaler) return vec;
  const platform::Vector2 reference = scaler->referenceResolution;
  // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
  if (!(reference.x > 0) || !(reference.y > 0)) return vec;
  const float byWidth = static_cast<float>(platform::Screen::Width()) / reference.x;
  const float byHeight = static_cast<float>(platform::Screen::Height()) / reference.y;
  const float match = std::clamp(scaler->matchWidthOrHeight, 0.0f, 1.0f);
  const float scale = byWidth + (byHeight - byWidth) * match;
  if (!(scale > 0) || !std::isfinite(scale)) return vec;
  return vec / scale;
}

}  // namespace toolkit::windows
