#pragma once
// Base for widgets inside windows.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace toolkit::windows {

class WindowWidgetBase : public platform::Component {
 public:
  void Start() override {}
  void Update() override {}
};

}  // namespace toolkit::windows
