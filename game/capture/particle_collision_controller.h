#pragma once
// An effect in the level that plays once, the first time a capturable object passes through its trigger.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class ParticleSystem;
}

namespace game::capture {

class ParticleCollisionController : public platform::Component {
 public:
  platform::Ref<platform::ParticleSystem> particles;  // level data

  static void Reflect(platform::TypeBuilder<ParticleCollisionController>& t);
  void OnTriggerEnter(platform::Collider& other) override;
  bool IsPlayed() const { return _isPlayed; }

 private:
  bool _isPlayed = false;
};

}  // namespace game::capture
