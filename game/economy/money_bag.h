#pragma once
// A pickup for the money goal: the player walking into it raises OnCollect; it adds no money.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {
class ParticleSystem;
}

namespace game::economy {

class MoneyBag : public platform::Component {
 public:
  platform::Event<> OnCollect;
  platform::Ref<platform::ParticleSystem> collectEffect;  // level data

  static void Reflect(platform::TypeBuilder<MoneyBag>& t);
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game::economy
