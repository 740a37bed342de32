#pragma once
// Base of components that react to a shared float: OnChange receives each new value.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "toolkit/values/shared_value.h"

namespace toolkit::values {

class ProgressThroughSO : public platform::Component {
 public:
  SharedFloat* progress = nullptr;  // level data

  static void Reflect(platform::TypeBuilder<ProgressThroughSO>& t) {
    t.Field("progress", &ProgressThroughSO::progress);
  }

  void Start() override;
  void OnDestroy() override;

 protected:
  virtual void OnChange(float newValue) = 0;

 private:
  void Changed();
  bool _subscribed = false;
};

}  // namespace toolkit::values
