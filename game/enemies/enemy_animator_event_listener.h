#pragma once
// On an enemy's animated model: relays the clips' named events, and takes over the model's animation-driven
// movement so that enemy models never move themselves (the step's position change is only reported).
#include <string>

#include "platform/animation/animator_root_motion.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {
class Animator;
}

namespace game::enemies {

class EnemyAnimatorEventListener : public platform::Component, public platform::IAnimatorRootMotion {
 public:
  platform::Event<const std::string&> OnAnimationEvent;
  platform::Event<platform::Vector3> OnAnimatorMoveEvent;

  static void Reflect(platform::TypeBuilder<EnemyAnimatorEventListener>& t) {
    t.Operation("OnAnimationEventCall", &EnemyAnimatorEventListener::OnAnimationEventCall);
  }

  void Start() override;
  void OnAnimatorMove() override;

  void OnAnimationEventCall(const std::string& key) {
    if (!OnAnimationEvent.Empty()) OnAnimationEvent.Invoke(key);
  }

 private:
  platform::Ref<platform::Animator> _animator;
};

}  // namespace game::enemies
