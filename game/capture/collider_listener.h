#pragma once
// Relays the physics callbacks of the collider(s) on its object as events, so that a component elsewhere can
// react to a trigger or a contact here. The callbacks come from the physics step: the other collider for
// triggers, the step's collision record for contacts (valid only during the call).
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider;
struct Collision;
}  // namespace platform

namespace game::capture {

class ColliderListener : public platform::Component {
 public:
  platform::Event<platform::Collider&> OnTriggerEnterEvent;
  platform::Event<platform::Collider&> OnTriggerExitEvent;
  platform::Event<platform::Collider&> OnTriggerStayEvent;
  platform::Event<const platform::Collision&> OnCollisionEnterEvent;
  platform::Event<const platform::Collision&> OnCollisionStayEvent;

  static void Reflect(platform::TypeBuilder<ColliderListener>&) {}

  void OnTriggerEnter(platform::Collider& other) override { OnTriggerEnterEvent.Invoke(other); }
  void OnTriggerStay(platform::Collider& other) override { OnTriggerStayEvent.Invoke(other); }
  void OnTriggerExit(platform::Collider& other) override { OnTriggerExitEvent.Invoke(other); }
  void OnCollisionEnter(const platform::Collision& collision) override {
    OnCollisionEnterEvent.Invoke(collision);
  }
  void OnCollisionStay(const platform::Collision& collision) override {
    OnCollisionStayEvent.Invoke(collision);
  }
};

}  // namespace game::capture
