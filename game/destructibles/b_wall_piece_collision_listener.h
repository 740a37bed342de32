#pragma once
// One piece of a breakable wall: a hit at or above its own threshold breaks the whole wall.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class BWallManager;

class BWallPieceCollisionListener : public platform::Component {
 public:
  bool broken = false;
  float breakingImpulse = 3;
  platform::Ref<BWallManager> parentBWallManager;

  static void Reflect(platform::TypeBuilder<BWallPieceCollisionListener>& t);
  void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace game::destructibles
