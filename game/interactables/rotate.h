#pragma once
// Turns its object steadily about its own axes.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::interactables {

class Rotate : public platform::Component {
 public:
  float speed = 1;
  platform::Vector3 eulerAngles;  // degrees per second at speed 1

  static void Reflect(platform::TypeBuilder<Rotate>& t) {
    t.Field("speed", &Rotate::speed).Field("eulerAngles", &Rotate::eulerAngles);
  }
  void Update() override;
};

}  // namespace game::interactables
