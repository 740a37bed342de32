#pragma once
// What the tutorials need of a hint window: a line of text, and closing (WindowController::CloseWindow).
// The game's windows folder builds the full hint window on top of this base; SimpleHintWindow is the plain
// one the shipped "HintWindow" and "TutorialWindow" templates use: it writes the text into its label.
#include <string>

#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/window_controller.h"

namespace platform {
class Text;
}

namespace game::missions {

class HintWindowBase : public toolkit::windows::WindowController {
 public:
  static void Reflect(platform::TypeBuilder<HintWindowBase>& t) {
    t.Base<toolkit::windows::WindowController>();
  }

  // Shows `text` in place of the previous hint.
  virtual void SetHintText(const std::string& text) { _hintText = text; }
  const std::string& HintText() const { return _hintText; }

 private:
  std::string _hintText;
};

class SimpleHintWindow : public HintWindowBase {
 public:
  platform::Ref<platform::Text> label;  // template data; the window's own text when unset

  static void Reflect(platform::TypeBuilder<SimpleHintWindow>& t);

  void SetHintText(const std::string& text) override;
};

}  // namespace game::missions
