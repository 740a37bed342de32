#pragma once
// A component that takes the animator's root motion: when one is on the animated object, the root curves no
// longer move the object; OnAnimatorMove() runs after each evaluation instead and may read the deltas
// (Animator::DeltaPosition(), DeltaRotation()) or apply them with Animator::ApplyBuiltinRootMotion().
namespace platform {

class IAnimatorRootMotion {
 public:
  virtual ~IAnimatorRootMotion() = default;
  virtual void OnAnimatorMove() = 0;
};

}  // namespace platform
