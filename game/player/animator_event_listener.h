#pragma once
// Relays the events placed in animation clips ("AnimationEvent" with a text key) to code.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::player {

class AnimatorEventListener : public platform::Component {
 public:
  platform::Event<const std::string&> OnAnimationEvent;

  static void Reflect(platform::TypeBuilder<AnimatorEventListener>& t) {
    t.Operation("AnimationEvent", &AnimatorEventListener::AnimationEvent);
  }

  void AnimationEvent(const std::string& key) { OnAnimationEvent.Invoke(key); }
};

}  // namespace game::player
