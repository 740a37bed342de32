/*
 * Enters the joint into the physics world while the component is enabled and reports whether it
 * has a constraint there. The record belongs to the world; the component reaches it through a
 * pointer and a slot that this code reads but does not assign.
 */
#include "platform/physics/character_joint.h"

#include "platform/physics/physics_world_impl.h"

namespace platform {

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
  t.Field("connectedBody", &CharacterJoint::connectedBody)
      .Field("anchor", &CharacterJoint::anchor)
      .Field("axis", &CharacterJoint::axis)
      .Field("swingAxis", &CharacterJoint::swingAxis)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
      .Field("swing1Limit", &CharacterJoint::swing1Limit)
      .Field("swing2Limit", &CharacterJoint::swing2Limit)
      .Field("enableProjection", &CharacterJoint::enableProjection)
      .Field("projectionDistance", &CharacterJoint::projectionDistance)
      .Field("projectionAngle", &CharacterJoint::projectionAngle)
      .Field("enableCollision", &CharacterJoint::enableCollision);
}

void CharacterJoint::OnEnable() {
  detail::RequireWorld().AddJoint(*this);
}

void CharacterJoint::OnDisable() {
  if (physics_) physics_->RemoveJoint(*this);
}

bool CharacterJoint::IsActive() const {
  // The sign test must precede the cast: slot -1 would become index 4294967295.
  if (!physics_ || slot_ < 0) return false;
  physics_->Sync();
  const detail::JointRec* j = physics_->JointAt(static_cast<uint32_t>(slot_));
  // A live record alone is not enough, since its constraint may be null.
  return j && j->live && j->constraint;
}

}  // namespace platform
