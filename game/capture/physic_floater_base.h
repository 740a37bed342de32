#pragma once
// Makes a rigid body hover at a target transform with a gentle up-and-down bob. Once per frame, after every
// other frame step, the body's velocity is set toward the goal: target + (0, bob + extraYOffset, 0), with
// bob = amplitude * (sin(T * pi * frequency) + 1) / 2 at the time T of the latest physics step. The gain
// followVelocity * physics step closes that share of the gap per second (9 with the defaults and a
// 0.02-second step), so the body trails a moving target smoothly and settles on it.
//
// disabled (isDisabled) -> floating (StartFloating) -> disabled (StopFloating: the body keeps its velocity).
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {
class Rigidbody;
}

namespace game::capture {

class PhysicFloaterBase : public platform::Component {
 public:
  bool isDisabled = true;                              // level data: while true the floater does nothing
  platform::Ref<platform::Rigidbody> rb;               // level data: the body that floats
  platform::Ref<platform::Transform> targetTransform;  // level data: the point to hover at
  float followVelocity = 450;                          // level data: gain of the follow motion
  float amplitude = 1;                                 // level data: height of the bob, world units
  float frequency = 1;                                 // level data: one full bob takes 2 / frequency seconds
  float extraYOffset = 1;                              // level data: constant height above the target

  static void Reflect(platform::TypeBuilder<PhysicFloaterBase>& t);

  void LateUpdate() override;

  // The body becomes dynamic with gravity, and the floater runs.
  virtual void StartFloating();
  virtual void StopFloating();
  virtual void SetFollowTarget(platform::Transform* t);

  // The height of the bob above the target at time `time` (0..amplitude).
  float BobAt(float time) const;
  // Where the body heads for at time `time`; only meaningful with a target.
  platform::Vector3 GoalAt(float time) const;
};

}  // namespace game::capture
