#pragma once
// Shakes the camera once when its object appears (a spawned explosion, a falling wall).
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class PlayImpulseOnAwake : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<PlayImpulseOnAwake>&) {}
  void Awake() override;
};

}  // namespace game::destructibles
