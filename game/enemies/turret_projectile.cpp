/*
 * Moves the shot and settles what it hits. Hits come from the sweep in Update, from the
 * projectile's own collisions and from those relayed by colliderListener, and all end in Hit,
 * which accepts one and drops the rest. Once _hasHit or _expired is set, the projectile neither
 * moves nor hits again while it waits to be destroyed.
 */
#include "game/enemies/turret_projectile.h"

#include <cmath>

#include "game/capture/collider_listener.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"

namespace game::enemies {

namespace {
// How long a detached destroy effect is kept before it is removed.
constexpr float kEffectLifetime = 3;
}  // namespace

void TurretProjectile::Reflect(platform::TypeBuilder<TurretProjectile>& t) {
  t.Field("onProjectileDestroy", &TurretProjectile::onProjectileDestroy)
      .Field("speed", &TurretProjectile::speed)
      .Field("liveTime", &TurretProjectile::liveTime)
      .Field("colliderListener", &TurretProjectile::colliderListener)
      .Field("destroyEffect", &TurretProjectile::destroyEffect)
      .Field("radius", &TurretProjectile::radius)
      .Field("hitLayerMask", &TurretProjectile::hitLayerMask);
}

void TurretProjectile::Start() {
  if (auto* relay = colliderListener.Get()) {
    _subscribed.Reset(relay);
    _subscription = relay->OnCollisionEnterEvent.Add(
        [this](const platform::Collision& c) {
          if (c.gameObject) Hit(*c.gameObject);
        },
        this);
  }
}

void TurretProjectile::Update() {
  if (_hasHit || _expired) return;
  const float dt = platform::Time::DeltaTime();
  liveTime -= dt;
  if (liveTime <= 0) {
    // Expiry does not go through Hit, so onProjectileDestroy is not raised, though OnDestroy still
    // plays the effect.
    _expired = true;
    platform::Destroy(&gameObject());
  }
  platform::Transform& t = transform();
  const platform::Vector3 forward = t.Forward();
  // A speed that is infinite or not a number counts as 0, which keeps it out of the position. At
  // 50 units per second a frame of 0.02 s gives a step of 1.
  const float step = std::isfinite(speed) ? speed * dt : 0.0f;
  if (!_expired && step > 0) {
    // Every hit along the way, nearest first, skipping the shooter's own colliders.
    platform::Vector3 from = t.Position();
    float left = step;
    // Each shooter collider in the way uses up one of at most 8 casts, which bounds the loop.
    for (int guard = 0; guard < 8 && left > 0; ++guard) {
      platform::RaycastHit hit;
      if (!platform::Physics::SphereCast(from, std::fmax(radius, 0.0f), forward, hit, left, hitLayerMask,
                                         platform::QueryTriggerInteraction::Ignore) ||
          !hit.collider)
        break;
      if (!IsShooter(hit.collider->transform())) {
        t.SetPosition(from + forward * hit.distance);
        Hit(hit.collider->gameObject());
        return;
      }
      // Steps just past the shooter's collider: with 1 unit left and a hit at 0.3, the next cast
      // starts 0.301 further on with 0.699 left.
      const float advance = hit.distance + 1e-3f;
      from = from + forward * advance;
      left -= advance;
    }
  }
  // The local position is what changes, so the world direction is first turned into the parent's
  // space.
  t.SetLocalPosition(t.LocalPosition() +
                     (t.Parent() ? t.Parent()->InverseTransformDirection(forward) : forward) * step);
}

void TurretProjectile::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.gameObject) Hit(*collision.gameObject);
}

void TurretProjectile::OnDestroy() {
  if (auto* relay = _subscribed.Get()) relay->OnCollisionEnterEvent.Remove(_subscription);
  if (platform::ParticleSystem* effect = destroyEffect.Get()) {
    effect->transform().SetParent(nullptr, true);
    effect->Play(true);
    platform::Destroy(&effect->gameObject(), kEffectLifetime);
  }
}

void TurretProjectile::SetShooter(platform::Transform* shooter) {
  _shooter.Reset(shooter);
}

// With no shooter set, or once it is gone, no object is exempt.
bool TurretProjectile::IsShooter(const platform::Transform& t) const {
  const platform::Transform* shooter = _shooter.Get();
  return shooter && t.IsChildOf(*shooter);
}

void TurretProjectile::Hit(platform::GameObject& other) {
  if (_hasHit || _expired || IsShooter(other.transform()) || other.transform().IsChildOf(transform())) return;
  // Set before the player is killed and the event raised, so a contact reported meanwhile is
  // dropped.
  _hasHit = true;
  auto* player = other.GetComponentInParent<game::player::PlayerController>(true);
  platform::Trace::Emit("ProjectileHit", {{"object", other.Name()}});
  if (player) player->KillPlayer(true);
  platform::Destroy(&gameObject());
  onProjectileDestroy.Invoke();
}

}  // namespace game::enemies
