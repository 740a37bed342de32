/*
 * Subscribes OnClick to a button's clicks at start and unsubscribes it when the component is
 * destroyed.
 */
#include "toolkit/windows/button_action.h"

#include "platform/ui/button.h"

namespace toolkit::windows {

void ButtonAction::Reflect(platform::TypeBuilder<ButtonAction>& t) {
  t.Field("startButton", &ButtonAction::startButton);
}

void ButtonAction::Start() {
  platform::Button* button = startButton.Get();
  if (!button) return;
  // Remembered apart from startButton, which may be reassigned later: the listener id belongs to
  // this button.
  _listenedButton.Reset(button);
  platform::Ref<ButtonAction> self(this);
  _listenerId = button->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
}

void ButtonAction::OnDestroy() {
  if (platform::Button* button = _listenedButton.Get()) button->onClick.RemoveListener(_listenerId);
  _listenedButton.Reset();
}

}  // namespace toolkit::windows
