#pragma once
// A level's physics settings: gravity and which layers never collide, applied when the level loads.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {

class PhysicsSettings : public Component {
 public:
  Vector3 gravity{0, -9.81f, 0};
  // Pairs of layers, e.g. [[9, 12]]: the player's layer and the held objects' layer.
  std::vector<std::vector<int>> ignoreLayerCollisions;
  // Bodies that fall below this height have left the level and stop being simulated (Physics::FallLimit).
  float fallLimit = -1000.0f;

  static void Reflect(TypeBuilder<PhysicsSettings>& t);
  void Awake() override;
};

}  // namespace platform
