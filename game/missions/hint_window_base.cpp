/*
 * Shows the hint in a text element of the window.
 */
#include "game/missions/hint_window_base.h"

#include "platform/ui/text.h"

namespace game::missions {

void SimpleHintWindow::Reflect(platform::TypeBuilder<SimpleHintWindow>& t) {
  t.Base<HintWindowBase>().Field("label", &SimpleHintWindow::label);
}

void SimpleHintWindow::SetHintText(const std::string& text) {
  HintWindowBase::SetHintText(text);
  platform::Text* target = label.Get();
  // Without a label in the level data, a Text found among the children is used instead.
  if (!target) target = GetComponentInChildren<platform::Text>(true);
  if (target) target->text = text;
}

}  // namespace game::missions
