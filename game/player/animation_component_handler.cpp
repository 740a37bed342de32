/*
 * Starts the referenced Animation when the wired Play operation is invoked, and does nothing when
 * the reference is empty or its component is gone.
 */
#include "game/player/animation_component_handler.h"

#include "platform/animation/animation.h"

namespace game::player {

void AnimationComponentHandler::Reflect(platform::TypeBuilder<AnimationComponentHandler>& t) {
  t.Field("animationComponent", &AnimationComponentHandler::animationComponent)
      .Operation("Play", &AnimationComponentHandler::Play);
}

void AnimationComponentHandler::Play() {
  if (platform::Animation* animation = animationComponent.Get()) animation->Play();
}

}  // namespace game::player
