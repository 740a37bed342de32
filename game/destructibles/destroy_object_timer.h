#pragma once
// Removes its object a set time after it first runs.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class DestroyObjectTimer : public platform::Component {
 public:
  float destroyTime = 1;  // level data, seconds

  static void Reflect(platform::TypeBuilder<DestroyObjectTimer>& t) {
    t.Field("destroyTime", &DestroyObjectTimer::destroyTime);
  }
  void Start() override;
};

}  // namespace game::destructibles
