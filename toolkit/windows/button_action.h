#pragma once
// A component that does one thing when its button is clicked.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace platform {
class Button;
}

namespace toolkit::windows {

class ButtonAction : public platform::Component {
 public:
  platform::Ref<platform::Button> startButton;

  static void Reflect(platform::TypeBuilder<ButtonAction>& t);

  void Start() override;
  void OnDestroy() override;

  virtual void OnClick() = 0;

 private:
  platform::Ref<platform::Button> _listenedButton;
  int _listenerId = 0;
};

}  // namespace toolkit::windows
