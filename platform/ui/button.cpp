/*
 * Joins the button's own flag, its active state and the canvas groups around it into one test,
 * which Click must pass before it invokes onClick.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"

namespace platform {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Operation("SetInteractable", &Button::SetInteractable);
}

void Button::Awake() {
  Engine::Get().Service<UiSystem>();
}

bool Button::IsInteractable() const {
  // Effective walks up the ancestors, so it comes after the cheap checks.
  return interactable && IsActiveAndEnabled() && CanvasGroup::Effective(gameObject()).interactable;
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace platform
