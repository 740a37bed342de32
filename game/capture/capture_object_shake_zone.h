#pragma once
// A trigger zone that makes the uncaptured objects inside it jitter: on every shakeFrequency-th physics
// step each gets a small upward push at a random point near its centre of mass, so it wobbles and hops.
// Objects that were destroyed or switched off leave the list at the next shake. A shakeFrequency below 1
// reads as 1 (every step).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/physics/rigidbody.h"

namespace game::capture {

class CaptureObjectBase;

class CaptureObjectShakeZone : public platform::Component {
 public:
  platform::ForceMode forceMode = platform::ForceMode::Impulse;  // level data
  float shakingForce = 5;                                        // level data; times the physics step
  std::vector<platform::Ref<CaptureObjectBase>> captureObjectsInShakeZone;  // read-only in the editor
  int shakeFrequency = 2;  // level data: shake on every n-th physics step
  int physicsStepCounter = 0;

  static void Reflect(platform::TypeBuilder<CaptureObjectShakeZone>& t);

  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  int EffectiveFrequency() const { return shakeFrequency < 1 ? 1 : shakeFrequency; }

 private:
  void Shake(CaptureObjectBase& object) const;
};

}  // namespace game::capture
