#pragma once
// A dust puff at the moment something leaves the ground (a thrown body lifting off).
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class ParticleSystem;
}

namespace game::destructibles {

class RunDustListener : public platform::Component {
 public:
  // Level data.
  platform::Ref<platform::ParticleSystem> dustPS;
  float liftoffDistance = 0;
  float extraDistance = 0;
  float radius = 0;

  static void Reflect(platform::TypeBuilder<RunDustListener>& t);
  void Update() override;

 private:
  bool _touching = false;
};

}  // namespace game::destructibles
