#pragma once
// Base of every window: a UI panel (with a CanvasGroup and a RectTransform) living in the windows container
// of the WindowsManager. Show and hide animations run on real time; the destruction after a close waits the
// same number of seconds on game time, so in slow motion a closed window lingers, invisible, a little longer.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/transition_type.h"

namespace platform {
class CanvasGroup;
class RectTransform;
}  // namespace platform

namespace toolkit::windows {

class WindowController : public platform::Component {
 public:
  // Raised by CloseWindow().
  platform::EventList<> onWindowClose;
  // Found on the window's own object at creation.
  platform::Ref<platform::CanvasGroup> canvasGroup;
  platform::Ref<platform::RectTransform> rectTransform;
  // Seconds of every show and hide tween; 0 or less: no animation and an immediate destruction on close.
  float animationTime = 1;
  TransitionType transitionType1 = TransitionType::None;
  // Applied after the first, running alongside it.
  TransitionType transitionType2 = TransitionType::None;

  static void Reflect(platform::TypeBuilder<WindowController>& t);

  void Awake() override;

  virtual void OpenWindow();
  // Hides and then destroys the window. A window that is already closing ignores further calls, so a second
  // close neither restarts its hide animation nor raises onWindowClose again.
  virtual void CloseWindow();
  virtual void UpdateView() {}

  bool IsTopWindow() const;
  bool IsClosing() const { return _isClosing; }
  // The name the window was opened by ("NewScoreWindow"); the object's name without the copy suffix when it
  // was placed by hand.
  std::string WindowName() const;

 protected:
  void ShowAnimation(TransitionType type);
  void HideAnimation(TransitionType type);

 private:
  friend class WindowsManager;
  friend class WindowSpawner;

  // Windows nested inside inactive objects have not run Awake when they are closed.
  void FindParts();
  void Fade(float from, float to);
  void TweenAnchoredX(float to);
  void TweenAnchoredY(float to);
  void SetAnchoredPosition(float x, float y);
  void Destroy();

  std::string _windowName;
  bool _isClosing = false;
};

// A window with no behaviour of its own.
class SimpleWindow : public WindowController {
 public:
  static void Reflect(platform::TypeBuilder<SimpleWindow>& t) { t.Base<WindowController>(); }
};

}  // namespace toolkit::windows
