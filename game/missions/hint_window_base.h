#pragma once
// What the tutorials need of a hint window: a line of text, and closing (WindowController::CloseWindow).
// The game's windows folder builds the shipped "HintWindow" and "TutorialWindow" on top of it.
#include <string>

#include "platform/core/type_registry.h"
#include "toolkit/windows/window_controller.h"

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

}  // namespace game::missions
