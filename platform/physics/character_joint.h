#pragma once
// A ball-and-socket joint with a twist range and a swing cone, for ragdolls. Joins this object's Rigidbody to
// `connectedBody` (or to the world when none). Projection snaps a body back when the solver lets the joint
// drift further than `projectionDistance` or `projectionAngle`, which keeps fast ragdolls from stretching.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace detail {
class PhysicsWorldImpl;
}

class CharacterJoint final : public Component {
 public:
  // Level data. Anchor and axes are in this object's local space; limits in degrees.
  Ref<Rigidbody> connectedBody;
  Vector3 anchor;
  Vector3 axis = Vector3::Right();  // twist axis
  Vector3 swingAxis = Vector3::Up();
  float lowTwistLimit = -20;
  float highTwistLimit = 70;
  float swing1Limit = 40;  // about the swing axis
  float swing2Limit = 40;  // about the axis normal to both
  bool enableProjection = false;
  float projectionDistance = 0.1f;
  float projectionAngle = 180;
  bool enableCollision = false;  // between the two joined bodies

  static void Reflect(TypeBuilder<CharacterJoint>& t);

  void OnEnable() override;
  void OnDisable() override;

  // True once the joint acts in the simulation (both bodies live).
  bool IsActive() const;

 private:
  friend class detail::PhysicsWorldImpl;
  detail::PhysicsWorldImpl* physics_ = nullptr;
  int slot_ = -1;
};

}  // namespace platform
