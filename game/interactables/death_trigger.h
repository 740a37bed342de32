#pragma once
// A deadly zone: the player entering it dies with no revive offered; breakable things entering it break.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider;
class Object;
}  // namespace platform

namespace game::interactables {

class DeathTrigger : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<DeathTrigger>&) {}
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // Each destructible breaks once, however many of its colliders enter.
  std::vector<platform::Ref<platform::Object>> _destroyed;
};

}  // namespace game::interactables
