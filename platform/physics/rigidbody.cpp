/*
 * Puts the component's calls into effect in one of two ways. Velocities, sleep and wake act on the
 * Bullet body at once, found through Rec(), while forces, torques and move targets only gather in
 * pending_ and leave the pose as it is. Without a record, velocities are kept in the component's
 * own fields and the pose is read from the transform. Vector arguments are tested before anything
 * is stored, so a NaN or infinity is dropped and the earlier state stays.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world_impl.h"

namespace platform {

using detail::FromBt;
using detail::ToBt;

namespace {
bool Finite(Vector3 v, const Rigidbody& rb, const char* what) {
  if (v.IsFinite()) return true;
  Log::Error("Rigidbody on '" + rb.gameObject().Name() + "': " + what + " is not finite; ignored");
  return false;
}
}  // namespace

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("detectCollisions", &Rigidbody::detectCollisions)
      .Field("constraints", &Rigidbody::constraints);
}

// RequireWorld() supplies the world here, whereas OnDisable() uses the stored physics_ and does
// nothing when that is null.
void Rigidbody::OnEnable() {
  detail::RequireWorld().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

// The centre of mass is not among the fields listed in Reflect(), so it is carried over here.
// Velocities and pending forces are not copied. The cast is unchecked: the source must be a
// Rigidbody.
void Rigidbody::CopyFrom(const Component& source) {
  const auto& o = static_cast<const Rigidbody&>(source);
  hasCenterOfMass_ = o.hasCenterOfMass_;
  centerOfMass_ = o.centerOfMass_;
}

// Null tells callers to fall back on the component's own fields or its transform. A slot number
// alone proves nothing, so the record must also be live and point back to this component.
detail::BodyRec* Rigidbody::Rec() const {
  if (!physics_ || slot_ < 0) return nullptr;
  detail::BodyRec* b = physics_->BodyAt(static_cast<uint32_t>(slot_));
  return b && b->live && b->rb == this ? b : nullptr;
}

Vector3 Rigidbody::Velocity() const {
  if (detail::BodyRec* b = Rec()) return FromBt(b->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!Finite(v, *this, "velocity")) return;
  if (isKinematic) return;  // kinematic bodies move only as told
  if (detail::BodyRec* b = Rec()) {
    b->body->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a Bullet body by itself, and a sleeping one would not move.
    b->body->activate(true);
  } else {
    velocity_ = v;
  }
}

Vector3 Rigidbody::AngularVelocity() const {
  if (detail::BodyRec* b = Rec()) return FromBt(b->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!Finite(w, *this, "angular velocity")) return;
  if (isKinematic) return;
  if (detail::BodyRec* b = Rec()) {
    b->body->setAngularVelocity(ToBt(w));
    b->body->activate(true);
  } else {
    angularVelocity_ = w;
  }
}

Vector3 Rigidbody::Position() const {
  detail::BodyRec* b = Rec();
  if (!b || !b->inWorld) return transform().Position();
  const btTransform& w = b->body->getWorldTransform();
  // Bullet puts a body's origin at its centre of mass, so the offset is rotated into the world and
  // taken off. With comOffset (0,1,0), an origin of (0,5,0) and a quarter turn about Z, the
  // rotated offset is (-1,0,0) and the result (1,5,0).
  return FromBt(w.getOrigin() - w.getBasis() * b->comOffset);
}

Quaternion Rigidbody::Rotation() const {
  detail::BodyRec* b = Rec();
  if (!b || !b->inWorld) return transform().Rotation();
  return FromBt(b->body->getWorldTransform().getRotation());
}

// Only records the target. A second call before it is used replaces the first, unlike forces,
// which add up.
void Rigidbody::MovePosition(Vector3 position) {
  if (!Finite(position, *this, "MovePosition target")) return;
  pending_.movePosition = true;
  pending_.targetPosition = position;
  pending_.any = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  // One NaN or infinite component spoils the whole sum (even inf plus -inf gives NaN), so a single
  // test covers all four.
  if (!std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w)) return;
  pending_.moveRotation = true;
  pending_.targetRotation = rotation;
  pending_.any = true;
}

Vector3 Rigidbody::CenterOfMass() const {
  if (hasCenterOfMass_) return centerOfMass_;
  detail::BodyRec* b = Rec();
  // A dirty record's offset is not used; until it is clean the answer is zero.
  if (!b || b->dirty) return Vector3::Zero();
  auto safe = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  Vector3 c = FromBt(b->comOffset);
  // comOffset includes the scale, so it is divided out: an x of 3 at scale 2 gives 1.5 in local
  // space. An axis scaled to zero gives 0 instead of dividing by it.
  return Vector3(safe(c.x, b->scale.x), safe(c.y, b->scale.y), safe(c.z, b->scale.z));
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  if (!Finite(local, *this, "centre of mass")) return;
  hasCenterOfMass_ = true;
  centerOfMass_ = local;
  NoteMirroredWrite();
}

void Rigidbody::ResetCenterOfMass() {
  hasCenterOfMass_ = false;
  NoteMirroredWrite();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
  return transform().TransformPoint(CenterOfMass());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!Finite(force, *this, "force")) return;
  // A mass that is zero, negative or not finite counts as 1, which keeps the sums below finite and
  // their direction right.
  float m = std::isfinite(mass) && mass > 0 ? mass.Get() : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      pending_.force += force;
      break;
    case ForceMode::Acceleration:
      // Mass-free modes are turned into mass-dependent ones, so two sums are enough: an
      // acceleration of 10 on mass 2 adds a force of 20, and a velocity change of 3 adds an
      // impulse of 6.
      pending_.force += force * m;
      break;
    case ForceMode::Impulse:
      pending_.impulse += force;
      break;
    case ForceMode::VelocityChange:
      pending_.impulse += force * m;
      break;
  }
  pending_.any = true;
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
  // Both arguments are tested before AddForce(), or a bad position would leave the push applied
  // without its torque.
  if (!Finite(force, *this, "force") || !Finite(worldPosition, *this, "force position")) return;
  AddForce(force, mode);
  float m = std::isfinite(mass) && mass > 0 ? mass.Get() : 1.0f;
  bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // The torque is the arm from the centre of mass crossed with the force: an arm of (1,0,0) and a
  // force of (0,0,10) give (0,-10,0). AddForce() has already set pending_.any.
  Vector3 torque = Vector3::Cross(worldPosition - WorldCenterOfMass(), massless ? force * m : force);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    pending_.torque += torque;
  } else {
    pending_.angularImpulse += torque;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!Finite(torque, *this, "torque")) return;
  switch (mode) {
    case ForceMode::Force:
      pending_.torque += torque;
      break;
    case ForceMode::Acceleration:
      // Not multiplied by mass as in AddForce(): turning depends on the inertia, which differs by
      // axis, so the mass-free modes keep sums of their own.
      pending_.angularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      pending_.angularImpulse += torque;
      break;
    case ForceMode::VelocityChange:
      pending_.angularVelocityChange += torque;
      break;
  }
  pending_.any = true;
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !Finite(centre, *this, "explosion centre"))
    return;
  // The point of the body nearest the centre: on its colliders, or its centre of mass without any. The
  // colliders answer from their transforms, so only the body's collider list must be current; a full sync
  // here made a chain of explosions quadratic.
  if (physics_) physics_->SyncAttachments();
  Vector3 nearest = WorldCenterOfMass();
  // Starting at infinity lets the first collider with a finite distance replace the centre of
  // mass, however far away it is.
  float best = std::numeric_limits<float>::infinity();
  if (detail::BodyRec* b = Rec()) {
    for (detail::ColliderRec* c : b->colliders) {
      if (c->placement != detail::Placement::BodyShape || !c->collider) continue;
      Vector3 p = c->collider->ClosestPoint(centre);
      float d = (p - centre).SqrMagnitude();
      if (d < best) {
        best = d;
        nearest = p;
      }
    }
  }
  float distance = (nearest - centre).Magnitude();
  if (radius > 0 && distance >= radius) return;
  // With radius 10 and distance 2.5 the push keeps 0.75 of its strength.
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // The distance above uses the true centre. With a centre at the origin, a modifier of 2 and a
  // nearest point of (3,0,0), the direction becomes (3,2,0).
  Vector3 apparent = centre - Vector3(0, upwardsModifier, 0);
  Vector3 dir = nearest - apparent;
  // A nearest point on the apparent centre leaves no direction to normalize, so the centre of mass
  // is tried next, then straight up.
  if (dir.SqrMagnitude() < 1e-12f) dir = WorldCenterOfMass() - apparent;
  if (dir.SqrMagnitude() < 1e-12f) dir = Vector3::Up();
  AddForceAtPosition(dir.Normalized() * (force * falloff), nearest, mode);
}

void Rigidbody::Sleep() {
  detail::BodyRec* b = Rec();
  if (!b || isKinematic) return;
  // Cleared first, so that the body does not resume its old motion when woken. Pending forces are
  // left alone.
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  b->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  detail::BodyRec* b = Rec();
  if (!b) return;
  // activate() cannot leave DISABLE_SIMULATION, so that state has to be forced away first.
  if (b->body->getActivationState() == DISABLE_SIMULATION) b->body->forceActivationState(ACTIVE_TAG);
  b->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  detail::BodyRec* b = Rec();
  if (!b) return false;
  const int state = b->body->getActivationState();
  return state == ISLAND_SLEEPING || state == DISABLE_SIMULATION;  // a fallen body rests too
}

}  // namespace platform
