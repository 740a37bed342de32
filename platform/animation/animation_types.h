#pragma once

namespace platform {

// Registers AnimationClip, AnimatorController, Animator and Animation (idempotent).
void RegisterAnimationTypes();

}  // namespace platform
