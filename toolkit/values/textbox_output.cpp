/*
 * Follows the shared int from Start to OnDestroy and rewrites the label on each change.
 */
#include "toolkit/values/textbox_output.h"

#include <string>

namespace toolkit::values {

void TextboxOutput::Reflect(platform::TypeBuilder<TextboxOutput>& t) {
  t.Field("box", &TextboxOutput::box).Field("progress", &TextboxOutput::progress);
}

void TextboxOutput::Start() {
  if (!progress) return;
  progress->OnValueChanged.Add(this, &TextboxOutput::SetText);
  _subscribed = true;
  // The event reports only later changes, so the current value is written once here.
  SetText();
}

void TextboxOutput::OnDestroy() {
  if (_subscribed && progress) progress->OnValueChanged.Remove(this, &TextboxOutput::SetText);
  _subscribed = false;
}

void TextboxOutput::SetText() {
  if (!progress || !box) return;
  box->text = std::to_string(progress->Value());
}

}  // namespace toolkit::values
