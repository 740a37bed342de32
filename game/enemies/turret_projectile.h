#pragma once
// A turret's shot: flies along its forward at `speed` for at most liveTime seconds. Each frame it sweeps a
// sphere of `radius` from where it is to where it moves, against hitLayerMask (trigger zones left out), so
// that it hits walls and the player's colliders at any frame rate instead of passing through them between
// two frames; collisions reported by its own body or colliderListener count too. A hit kills the player
// (revivable) when the object hit or one of its parents is the player; in every case the projectile goes
// and raises onProjectileDestroy. Its destroyEffect is detached and played, so it outlives the projectile.
// The turret that fired it is never hit.
//
// Trace: "ProjectileHit" with "object" (the name of the collider's object that was hit).
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {
class ParticleSystem;
class Transform;
struct Collision;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::enemies {

class TurretProjectile : public platform::Component {
 public:
  platform::EventList<> onProjectileDestroy;                        // level data
  float speed = 0;                                                  // units per second, set by the turret
  float liveTime = 3;                                               // level data, seconds
  platform::Ref<game::capture::ColliderListener> colliderListener;  // level data
  platform::Ref<platform::ParticleSystem> destroyEffect;            // level data
  float radius = 0.1f;                                              // level data, of the swept sphere
  int hitLayerMask = ~0;                                            // level data

  static void Reflect(platform::TypeBuilder<TurretProjectile>& t);

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnDestroy() override;

  // Hits on this object's hierarchy are ignored.
  void SetShooter(platform::Transform* shooter);
  bool HasHit() const { return _hasHit; }

 private:
  void Hit(platform::GameObject& other);
  bool IsShooter(const platform::Transform& t) const;

  bool _hasHit = false;
  bool _expired = false;
  platform::Ref<platform::Transform> _shooter;
  platform::Ref<game::capture::ColliderListener> _subscribed;
  int _subscription = 0;
};

}  // namespace game::enemies
