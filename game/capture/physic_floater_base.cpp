/*
 * Steers a rigid body toward a bobbing point by rewriting its velocity each frame, not its
 * position. LateUpdate takes the goal from GoalAt, which adds BobAt and the fixed offset to the
 * target's position; StartFloating and StopFloating switch this on and off through isDisabled.
 */
#include "game/capture/physic_floater_base.h"

#include <cmath>
#include <numbers>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace game::capture {

using platform::Vector3;

void PhysicFloaterBase::Reflect(platform::TypeBuilder<PhysicFloaterBase>& t) {
  t.Field("isDisabled", &PhysicFloaterBase::isDisabled)
      .Field("rb", &PhysicFloaterBase::rb)
      .Field("targetTransform", &PhysicFloaterBase::targetTransform)
      .Field("followVelocity", &PhysicFloaterBase::followVelocity)
      .Field("amplitude", &PhysicFloaterBase::amplitude)
      .Field("frequency", &PhysicFloaterBase::frequency)
      .Field("extraYOffset", &PhysicFloaterBase::extraYOffset)
      .Operation("StartFloating", &PhysicFloaterBase::StartFloating)
      .Operation("StopFloating", &PhysicFloaterBase::StopFloating);
}

float PhysicFloaterBase::BobAt(float time) const {
  const float s = std::sin(time * std::numbers::pi_v<float> * frequency);
  // Maps the sine from -1..1 to 0..amplitude: with amplitude 1 and frequency 1, time 0 gives 0.5
  // and time 0.5 gives 1.
  return amplitude * (s + 1) * 0.5f;
}

Vector3 PhysicFloaterBase::GoalAt(float time) const {
  const platform::Transform* t = targetTransform.Get();
  const Vector3 at = t ? t->Position() : Vector3::Zero();
  return at + Vector3(0, BobAt(time) + extraYOffset, 0);
}

void PhysicFloaterBase::LateUpdate() {
  if (isDisabled) return;
  platform::Rigidbody* body = rb.Get();
  if (!body || !targetTransform) return;
  // Zeroing first means that a non-finite result below leaves the body at rest instead of with its
  // old velocity.
  body->SetVelocity(Vector3::Zero());
  const Vector3 goal = GoalAt(platform::Time::FixedTime());
  const Vector3 velocity = (goal - body->Position()) * (followVelocity * platform::Time::FixedDeltaTime());
  // Odd level data (a huge gain, a non-number) must not fling the body into the void.
  if (velocity.IsFinite()) body->SetVelocity(velocity);
}

void PhysicFloaterBase::StartFloating() {
  if (platform::Rigidbody* body = rb.Get()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
  isDisabled = false;
}

void PhysicFloaterBase::StopFloating() {
  // isKinematic and useGravity stay as StartFloating set them, so gravity moves the body again.
  isDisabled = true;
}

void PhysicFloaterBase::SetFollowTarget(platform::Transform* t) {
  targetTransform.Reset(t);
}

}  // namespace game::capture
