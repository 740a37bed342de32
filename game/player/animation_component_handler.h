#pragma once
// Plays a simple animation component's default clip when a designer-wired event asks for it.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Animation;
}

namespace game::player {

class AnimationComponentHandler : public platform::Component {
 public:
  platform::Ref<platform::Animation> animationComponent;  // level data

  static void Reflect(platform::TypeBuilder<AnimationComponentHandler>& t);

  void Play();
};

}  // namespace game::player
