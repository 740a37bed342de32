#pragma once
// Loads the scene of the stored level (the next one after a win, the same one after a death) and closes
// every window.
#include "platform/core/type_registry.h"
#include "toolkit/windows/button_action.h"

namespace game::flow {

class RestartButton : public toolkit::windows::ButtonAction {
 public:
  static void Reflect(platform::TypeBuilder<RestartButton>& t) { t.Base<toolkit::windows::ButtonAction>(); }
  void OnClick() override;
};

}  // namespace game::flow
