#pragma once
// A trigger zone that sets the player walking forward on its own; it fires once, then switches itself off.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::player {

class PlayerAutoMoveActivatorTrigger : public platform::Component {
 public:
  platform::Ref<platform::Transform> target;  // level data; not read by the behaviour

  static void Reflect(platform::TypeBuilder<PlayerAutoMoveActivatorTrigger>& t) {
    t.Field("target", &PlayerAutoMoveActivatorTrigger::target);
  }

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game::player
