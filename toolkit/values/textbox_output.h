#pragma once
// Shows a shared int in a text label, as a decimal integer, and follows its changes.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/ui/text.h"
#include "toolkit/values/shared_value.h"

namespace toolkit::values {

class TextboxOutput : public platform::Component {
 public:
  platform::Ref<platform::Text> box;  // level data
  SharedInt* progress = nullptr;      // level data

  static void Reflect(platform::TypeBuilder<TextboxOutput>& t);

  void Start() override;
  void OnDestroy() override;

  void SetText();

 private:
  bool _subscribed = false;
};

}  // namespace toolkit::values
