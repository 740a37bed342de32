#pragma once
// A character's physics ragdoll: a hips body and jointed limb bodies. Off (the character is animated), every
// limb is kinematic, collision-free and frozen and the hips body is kinematic and frozen; on, all of them are
// free bodies under gravity. Forces and explosion forces reach the hips and every limb. With a collision
// relay set, a hard hit (impulse at or above minRagDollForceToSomeEffect) on an object whose name contains
// "wall" in any letter case raises globalColliderHit and asks for a slow motion.
//
// The limbs are the character joints below the controller; when the content lists none, they are gathered
// from the hierarchy at creation (GetRagDollParts). The ragdoll starts off. Enemies switch
// it on when they die or are thrown; the player on at death and off at revival. The hips collider is never
// switched by the state.
#include <vector>

#include "game/player/i_ragdoll.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {
class CharacterJoint;
class Collider;
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::enemies {

class RagdollController : public platform::Component, public game::player::IRagdoll {
 public:
  static constexpr float kDefaultMinForce = 90;
  static constexpr const char* kWallMark = "wall";

  // One limb: its collider, joint, body and the body's object.
  struct RagDollPart {
    RagDollPart(platform::Collider* collider, platform::CharacterJoint* joint,
                platform::Rigidbody* rigidbody);
    platform::Ref<platform::Collider> collider;
    platform::Ref<platform::CharacterJoint> joint;
    platform::Ref<platform::Rigidbody> rigidbody;
    platform::Ref<platform::GameObject> gameObject;
    // Collider on, dynamic, gravity, no constraints.
    void Enable();
    // Collider off, kinematic, no gravity, frozen on every axis.
    void Disable();
  };

  platform::EventList<> globalColliderHit;                                // level data
  platform::Ref<platform::Rigidbody> hipsRb;                              // level data
  platform::Ref<platform::Collider> hipsCollider;                         // level data
  platform::Ref<game::capture::ColliderListener> globalColliderListener;  // level data, optional
  std::vector<RagDollPart> ragDollParts;                 // filled from the hierarchy when empty
  float minRagDollForceToSomeEffect = kDefaultMinForce;  // level data, N s
  // Level data. Off by default: the hips collider keeps its state whatever the ragdoll does. A character
  // controller collides with its own children, so the player's rig switches the hips collider with the state.
  bool switchHipsCollider = false;

  static void Reflect(platform::TypeBuilder<RagdollController>& t);

  void Awake() override;
  void OnDestroy() override;

  void EnableRagDoll() { SetRagDollState(true); }
  void DisableRagDoll() { SetRagDollState(false); }
  void SetRagDollState(bool state) override;
  bool RagDollState() const { return _ragDollState; }

  platform::Rigidbody* HipsRb() const { return hipsRb.Get(); }
  // The same continuous force (direction × force) on the hips, then on every limb.
  void AddRagDollForce(platform::Vector3 direction, float force);
  // The radial explosion force on the hips, then on every limb.
  void AddRagDollExplosionForce(float explosionForce, platform::Vector3 worldExplosionPoint,
                                float explosionRadius);
  // Every limb's velocity (not the hips').
  void SetRagdollVelocity(platform::Vector3 velocity);
  void ChangeRagDollLayer(int layerIndex);

  // Authoring commands.
  void GetRagDollParts();
  void EnableRagDollColliders() { SetCollidersEnabled(true); }
  void DisableRagDollColliders() { SetCollidersEnabled(false); }
  void EnableProjection() { SetProjection(true); }
  void DisableProjection() { SetProjection(false); }
  void CheckAttachedRigidBodies() const;

  // The wall-hit rule on one relayed collision.
  void HandleGlobalCollision(const platform::Collision& collision);

 private:
  void SetCollidersEnabled(bool enabled);
  void SetProjection(bool enabled);

  bool _ragDollState = false;
  platform::Ref<game::capture::ColliderListener> _subscribedListener;
};

}  // namespace game::enemies
