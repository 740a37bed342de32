/*
 * Adds the animation asset and component types to the global type registry under their class
 * names; the check at the top makes repeated calls do nothing.
 */
#include "platform/animation/animation_types.h"

#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/type_registry.h"

namespace platform {

void RegisterAnimationTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterAnimationTypes)) return;
  auto& r = TypeRegistry::Global();
  r.Add<AnimationClip>("AnimationClip");
  r.Add<AnimatorController>("AnimatorController");
  r.Add<Animator>("Animator");
  r.Add<Animation>("Animation");
}

}  // namespace platform
