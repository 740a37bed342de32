/*
 * Opens, animates, closes and destroys one window. OpenWindow starts up to two show transitions,
 * lets the canvas group take input and then calls UpdateView. CloseWindow gets past its first
 * check once, starts the hide transitions, blocks input and raises onWindowClose, which with
 * animation comes before the hide has finished. The transitions share canvasGroup and
 * rectTransform, looked up by FindParts, and take their length from animationTime. Tweens and
 * delayed calls hold Ref handles and test them on use, because the window may be gone by then.
 */
#include "toolkit/windows/window_controller.h"

#include "platform/core/engine.h"
#include "platform/core/trace.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "toolkit/timing/j_tween.h"
#include "toolkit/windows/windows_manager.h"

namespace toolkit::windows {

void WindowController::Reflect(platform::TypeBuilder<WindowController>& t) {
  t.Field("onWindowClose", &WindowController::onWindowClose)
      .Field("animationTime", &WindowController::animationTime)
      .Field("transitionType1", &WindowController::transitionType1)
      .Field("transitionType2", &WindowController::transitionType2)
      .Operation("OpenWindow", &WindowController::OpenWindow)
      .Operation("CloseWindow", &WindowController::CloseWindow);
}

void WindowController::Awake() {
  FindParts();
  // A replay reads which button of which window was pressed; buttons added later are not traced.
  for (platform::Button* button : gameObject().GetComponentsInChildren<platform::Button>(true)) {
    button->onClick.AddListener(
        [self = platform::Ref<WindowController>(this), buttonRef = platform::Ref<platform::Button>(button)] {
          if (!self || !buttonRef) return;
          platform::Trace::Emit("ButtonClicked",
                                {{"window", self->WindowName()}, {"button", buttonRef->gameObject().Name()}});
        });
  }
}

// Fills only the empty references, so it can be called again before each use and keeps parts that
// are already set.
void WindowController::FindParts() {
  if (!canvasGroup) canvasGroup.Reset(GetComponent<platform::CanvasGroup>());
  if (!rectTransform) rectTransform.Reset(GetComponent<platform::RectTransform>());
}

std::string WindowController::WindowName() const {
  if (!_windowName.empty()) return _windowName;
  std::string name = gameObject().Name();
  constexpr std::string_view kCopySuffix = "(Clone)";
  // A loop, because a copy of a copy carries the suffix twice: "Shop(Clone)(Clone)" becomes
  // "Shop".
  while (name.size() >= kCopySuffix.size() && name.ends_with(kCopySuffix))
    name.resize(name.size() - kCopySuffix.size());
  return name;
}

void WindowController::OpenWindow() {
  FindParts();
  // Without animation time the transitions are skipped entirely, so alpha and position stay as the
  // template or earlier code left them.
  if (animationTime > 0) {
    ShowAnimation(transitionType1);
    ShowAnimation(transitionType2);
  }
  if (canvasGroup) {
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
  }
  platform::Trace::Emit("WindowOpened", {{"window", WindowName()}});
  UpdateView();
}

void WindowController::CloseWindow() {
  if (_isClosing) return;
  // Set before the listeners run, so one that calls CloseWindow again from onWindowClose returns
  // at the check above.
  _isClosing = true;
  FindParts();
  if (animationTime > 0) {
    HideAnimation(transitionType1);
    HideAnimation(transitionType2);
    // Game time on purpose: the hide tweens run on real time, the destruction follows the time scale.
    timing::JTween::DoAfter(animationTime, [self = platform::Ref<WindowController>(this)] {
      if (self) self->Destroy();
    });
  } else {
    Destroy();
  }
  if (canvasGroup) {
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
  }
  platform::Trace::Emit("WindowClosed", {{"window", WindowName()}});
  onWindowClose.Invoke();
}

bool WindowController::IsTopWindow() const {
  // Instance() may create the manager as a side effect; when there is none, the window does not
  // count as top.
  WindowsManager* manager = WindowsManager::Instance();
  return manager && manager->IsWindowOnTop(*this);
}

// Puts the window in a start state and brings it to rest at alpha 1 or anchored position (0, 0),
// whatever position the template had. SetAnchoredPosition writes both axes, so of two slides the
// second decides the start: Bottom followed by Left starts at (-size.x, 0), not at a corner.
void WindowController::ShowAnimation(TransitionType type) {
  const platform::Vector2 size = rectTransform ? rectTransform->Size() : platform::Vector2();
  switch (type) {
    case TransitionType::None:
      if (canvasGroup) canvasGroup->alpha = 1;
      break;
    case TransitionType::Fade:
      Fade(0, 1);
      break;
    case TransitionType::TransitionBottom:
      // A window 600 high starts at y = -600, one full height below its resting place, and rises
      // to 0.
      SetAnchoredPosition(0, -size.y);
      TweenAnchoredY(0);
      break;
    case TransitionType::TransitionTop:
      SetAnchoredPosition(0, size.y);
      TweenAnchoredY(0);
      break;
    case TransitionType::TransitionLeft:
      SetAnchoredPosition(-size.x, 0);
      TweenAnchoredX(0);
      break;
    case TransitionType::TransitionRight:
      SetAnchoredPosition(size.x, 0);
      TweenAnchoredX(0);
      break;
  }
}

// Slides leave from wherever the window is now, so closing during a show slide does not jump. A
// fade does set its start: closing halfway through a show fade first puts alpha back to 1.
void WindowController::HideAnimation(TransitionType type) {
  const platform::Vector2 size = rectTransform ? rectTransform->Size() : platform::Vector2();
  switch (type) {
    case TransitionType::None:
      // With both types None the window vanishes at once, yet its object remains until the delayed
      // destruction.
      if (canvasGroup) canvasGroup->alpha = 0;
      break;
    case TransitionType::Fade:
      Fade(1, 0);
      break;
    // Both leave upward.
    case TransitionType::TransitionBottom:
    case TransitionType::TransitionTop:
      TweenAnchoredY(size.y);
      break;
    case TransitionType::TransitionLeft:
      TweenAnchoredX(-size.x);
      break;
    case TransitionType::TransitionRight:
      TweenAnchoredX(size.x);
      break;
  }
}

// SetUpdate(true) puts the tween on real time, so a window still fades while the game's time scale
// is 0. The slides below do the same.
void WindowController::Fade(float from, float to) {
  platform::CanvasGroup* group = canvasGroup.Get();
  if (!group) return;
  group->alpha = from;
  platform::Ref<platform::CanvasGroup> ref(group);
  platform::Tweens::To([ref] { return ref ? ref->alpha : 0.0f; },
                       [ref](float a) {
                         if (ref) ref->alpha = a;
                       },
                       to, animationTime)
      ->SetUpdate(true)
      ->SetTarget(group);
}

// Writes x alone and leaves y to TweenAnchoredY, so two hide transitions can combine: Top with
// Right leaves toward (size.x, size.y).
void WindowController::TweenAnchoredX(float to) {
  platform::RectTransform* rect = rectTransform.Get();
  if (!rect) return;
  platform::Ref<platform::RectTransform> ref(rect);
  platform::Tweens::To([ref] { return ref ? ref->anchoredPosition.x : 0.0f; },
                       [ref](float x) {
                         if (ref) ref->anchoredPosition.x = x;
                       },
                       to, animationTime)
      ->SetUpdate(true)
      ->SetTarget(rect);
}

void WindowController::TweenAnchoredY(float to) {
  platform::RectTransform* rect = rectTransform.Get();
  if (!rect) return;
  platform::Ref<platform::RectTransform> ref(rect);
  platform::Tweens::To([ref] { return ref ? ref->anchoredPosition.y : 0.0f; },
                       [ref](float y) {
                         if (ref) ref->anchoredPosition.y = y;
                       },
                       to, animationTime)
      ->SetUpdate(true)
      ->SetTarget(rect);
}

void WindowController::SetAnchoredPosition(float x, float y) {
  if (rectTransform) rectTransform->anchoredPosition = platform::Vector2(x, y);
}

// Removes the whole object with its children, not just this component.
void WindowController::Destroy() {
  platform::Engine::Get().Destroy(&gameObject());
}

}  // namespace toolkit::windows
