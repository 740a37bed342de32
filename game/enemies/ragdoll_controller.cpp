/*
 * Switches a character between animated, with its limbs locked, and limp, with its limbs driven by
 * physics. GetRagDollParts builds one part per character joint, and SetRagDollState moves the hips
 * and all parts from one mode to the other together. The force, layer and collider methods work on
 * that same list, so it must be filled before they have limbs to act on. Separately, collisions
 * reported by the global listener are filtered down to hard wall hits, which raise an event and
 * request slow motion.
 */
#include "game/enemies/ragdoll_controller.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/capture/collider_listener.h"
#include "game/enemies/slow_motion.h"
#include "game/flow/level_data_checks.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

using platform::Rigidbody;
using platform::RigidbodyConstraints;
using platform::Vector3;

// The object is taken from the body, not from the joint, so a limb without a body has no object
// and keeps its layer in ChangeRagDollLayer.
RagdollController::RagDollPart::RagDollPart(platform::Collider* c, platform::CharacterJoint* j, Rigidbody* rb)
    : collider(c), joint(j), rigidbody(rb), gameObject(rb ? &rb->gameObject() : nullptr) {}

// All three body settings matter: a kinematic body ignores forces, and frozen constraints would
// hold the limb in place even when it is dynamic.
void RagdollController::RagDollPart::Enable() {
  if (platform::Collider* c = collider.Get()) c->SetEnabled(true);
  if (Rigidbody* rb = rigidbody.Get()) {
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->constraints = RigidbodyConstraints::None;
  }
}

// The exact reverse of Enable: the limb stops colliding and physics can no longer move it, which
// leaves its pose to the animation.
void RagdollController::RagDollPart::Disable() {
  if (platform::Collider* c = collider.Get()) c->SetEnabled(false);
  if (Rigidbody* rb = rigidbody.Get()) {
    rb->isKinematic = true;
    rb->useGravity = false;
    rb->constraints = RigidbodyConstraints::FreezeAll;
  }
}

void RagdollController::Reflect(platform::TypeBuilder<RagdollController>& t) {
  t.Field("globalColliderHit", &RagdollController::globalColliderHit)
      .Field("hipsRb", &RagdollController::hipsRb)
      .Field("hipsCollider", &RagdollController::hipsCollider)
      .Field("globalColliderListener", &RagdollController::globalColliderListener)
      .Field("minRagDollForceToSomeEffect", &RagdollController::minRagDollForceToSomeEffect)
      .Field("switchHipsCollider", &RagdollController::switchHipsCollider)
      .Operation("EnableRagDoll", &RagdollController::EnableRagDoll)
      .Operation("DisableRagDoll", &RagdollController::DisableRagDoll)
      .Operation("GetRagDollParts", &RagdollController::GetRagDollParts)
      .Operation("EnableRagDollColliders", &RagdollController::EnableRagDollColliders)
      .Operation("DisableRagDollColliders", &RagdollController::DisableRagDollColliders)
      .Operation("EnableProjection", &RagdollController::EnableProjection)
      .Operation("DisableProjection", &RagdollController::DisableProjection)
      .Operation("ChangeRagDollLayer", &RagdollController::ChangeRagDollLayer);
}

void RagdollController::Awake() {
  RequireNonNegative("RagdollController", gameObject(), "minRagDollForceToSomeEffect",
                     minRagDollForceToSomeEffect, kDefaultMinForce);
  // A list that is already filled is kept; the search runs only when there is none.
  if (ragDollParts.empty()) GetRagDollParts();
  // Content may leave limbs loose; an animated character must not drop its arms on the first step.
  SetRagDollState(false);
  if (game::capture::ColliderListener* listener = globalColliderListener.Get()) {
    listener->OnCollisionEnterEvent.Add(this, &RagdollController::HandleGlobalCollision);
    // Remembered separately so that OnDestroy detaches from this very listener, even if
    // globalColliderListener points elsewhere by then.
    _subscribedListener.Reset(listener);
  }
}

void RagdollController::OnDestroy() {
  if (game::capture::ColliderListener* listener = _subscribedListener.Get())
    listener->OnCollisionEnterEvent.Remove(this, &RagdollController::HandleGlobalCollision);
  _subscribedListener.Reset();
}

// The one place where both modes are set, for hips and limbs alike. The hips need their own
// handling because parts are gathered by joint, and a root body without a joint is not among them.
void RagdollController::SetRagDollState(bool state) {
  _ragDollState = state;
  if (Rigidbody* hips = hipsRb.Get()) {
    hips->isKinematic = !state;
    hips->useGravity = state;
  }
  SetProjection(state);
  // Without this flag the hips collider keeps whatever state it had; SetCollidersEnabled switches
  // it regardless.
  if (switchHipsCollider)
    if (platform::Collider* c = hipsCollider.Get()) c->SetEnabled(state);
  if (state) {
    if (Rigidbody* hips = hipsRb.Get()) hips->constraints = RigidbodyConstraints::None;
    for (RagDollPart& part : ragDollParts) part.Enable();
  } else {
    if (Rigidbody* hips = hipsRb.Get()) hips->constraints = RigidbodyConstraints::FreezeAll;
    for (RagDollPart& part : ragDollParts) part.Disable();
  }
}

// Each body receives the full force, not a share of it: a force of 50 on the hips and ten limbs
// adds up to 550. The direction is not normalized, so a vector of length 2 doubles the push.
void RagdollController::AddRagDollForce(Vector3 direction, float force) {
  const Vector3 f = direction * force;
  if (Rigidbody* hips = hipsRb.Get()) hips->AddForce(f);
  for (RagDollPart& part : ragDollParts)
    if (Rigidbody* rb = part.rigidbody.Get()) rb->AddForce(f);
}

void RagdollController::AddRagDollExplosionForce(float explosionForce, Vector3 worldExplosionPoint,
                                                 float explosionRadius) {
  // As with the plain force, the strength is passed whole to the hips and to each limb rather than
  // divided among them.
  if (Rigidbody* hips = hipsRb.Get())
    hips->AddExplosionForce(explosionForce, worldExplosionPoint, explosionRadius);
  for (RagDollPart& part : ragDollParts)
    if (Rigidbody* rb = part.rigidbody.Get())
      rb->AddExplosionForce(explosionForce, worldExplosionPoint, explosionRadius);
}

// Replaces the limbs' velocity instead of adding to it. hipsRb is not set here, unlike in the
// force methods.
void RagdollController::SetRagdollVelocity(Vector3 velocity) {
  for (RagDollPart& part : ragDollParts)
    if (Rigidbody* rb = part.rigidbody.Get()) rb->SetVelocity(velocity);
}

void RagdollController::ChangeRagDollLayer(int layerIndex) {
  // The hips are reached through their collider and the limbs through the object stored in each
  // part.
  if (platform::Collider* c = hipsCollider.Get()) c->gameObject().SetLayer(layerIndex);
  for (RagDollPart& part : ragDollParts)
    if (platform::GameObject* go = part.gameObject.Get()) go->SetLayer(layerIndex);
}

void RagdollController::GetRagDollParts() {
  // Starting from an empty list keeps a repeated call from entering each limb twice.
  ragDollParts.clear();
  std::vector<platform::CharacterJoint*> joints = GetComponentsInChildren<platform::CharacterJoint>(true);
  // A controller added beside a rig (the player's, from the level) finds the limbs below the hips instead.
  if (joints.empty())
    if (Rigidbody* hips = hipsRb.Get())
      joints = hips->GetComponentsInChildren<platform::CharacterJoint>(true);
  // A joint whose object lacks a collider or a body still gets a part, with that reference empty,
  // which is why users of the list test each reference.
  for (platform::CharacterJoint* joint : joints)
    ragDollParts.emplace_back(joint->GetComponent<platform::Collider>(), joint,
                              joint->GetComponent<Rigidbody>());
}

// Touches colliders only; the bodies and _ragDollState stay as they are, so this can be used in
// either mode.
void RagdollController::SetCollidersEnabled(bool enabled) {
  if (platform::Collider* c = hipsCollider.Get()) c->SetEnabled(enabled);
  for (RagDollPart& part : ragDollParts)
    if (platform::Collider* c = part.collider.Get()) c->SetEnabled(enabled);
}

void RagdollController::SetProjection(bool enabled) {
  for (RagDollPart& part : ragDollParts)
    if (platform::CharacterJoint* joint = part.joint.Get()) joint->enableProjection = enabled;
}

// Writes one log line per part and prints "none" for a part without a live body.
void RagdollController::CheckAttachedRigidBodies() const {
  for (const RagDollPart& part : ragDollParts) {
    const Rigidbody* rb = part.rigidbody.Get();
    platform::Log::Info("RagdollController on '" + gameObject().Name() + "': limb body " +
                        (rb ? "'" + rb->gameObject().Name() + "'" : std::string("none")));
  }
}

void RagdollController::HandleGlobalCollision(const platform::Collision& collision) {
  std::string name = collision.transform ? collision.transform->gameObject().Name() : std::string();
  // Lower case lets the mark match however the object's name is capitalized, provided kWallMark is
  // itself lower case. The unsigned char parameter matters because std::tolower is undefined for
  // negative values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The minimum itself counts as a hard hit, and softer contacts end here, before the name is
  // looked at.
  if (!collision.ImpulseExceeds(minRagDollForceToSomeEffect, /*inclusive=*/true)) return;
  if (name.find(kWallMark) == std::string::npos) return;
  globalColliderHit.Invoke();
  // The slow motion is centred on the object that carries the listener, or on this one when no
  // listener is set.
  platform::Transform& at = globalColliderListener ? globalColliderListener->transform() : transform();
  RequestSlowMo(at.Position());
}

}  // namespace game::enemies
