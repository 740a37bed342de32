/*
 * Turns the collisions of an enemy body into splat decals and particle bursts. OnCollisionEnter
 * sorts each collision by the layer of the object that was struck, then tests its strength
 * separately. LeaveSplat places the decal and gives up quietly on unusable contacts. The two
 * branches share PlayVfx, but only the strength branch reads and sets the cooldown timer.
 */
#include "game/enemies/enemy_collision_splatter.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/particle_system.h"
#include "platform/scene/resources.h"

namespace game::enemies {

void EnemyCollisionSplatter::Reflect(platform::TypeBuilder<EnemyCollisionSplatter>& t) {
  t.Field("splat", &EnemyCollisionSplatter::splat)
      .Field("splatCooldown", &EnemyCollisionSplatter::splatCooldown)
      .Field("splatImpulse", &EnemyCollisionSplatter::splatImpulse)
      .Field("splatVFX", &EnemyCollisionSplatter::splatVFX);
}

void EnemyCollisionSplatter::OnCollisionEnter(const platform::Collision& collision) {
  const platform::GameObject* other =
      collision.collider ? &collision.collider->gameObject() : collision.gameObject;
  if (!other) return;
  const int layer = other->Layer();
  if (layer == kIgnoredLayerA || layer == kIgnoredLayerB) return;
  // There is no return in this branch: a hard hit on the splat layer goes on to the impulse test
  // below and may start the cooldown as well.
  if (layer == kSplatLayer) {
    LeaveSplat(collision);
    PlayVfx();
  }
  const float now = platform::Time::GameTime();
  // The timer holds the game time up to which hard hits are refused. With splatCooldown 1, a hit
  // at 10.0 sets it to 11.0, and a hit at exactly 11.0 is still refused.
  if (collision.ImpulseExceeds(splatImpulse) && _splatCooldownTimer < now) {
    _splatCooldownTimer = now + splatCooldown;
    PlayVfx();
  }
}

void EnemyCollisionSplatter::LeaveSplat(const platform::Collision& collision) {
  if (collision.contacts.empty() || splat.empty()) return;
  platform::GameObject* tpl = platform::Resources::Load(splat);
  if (!tpl) {
    platform::Log::Error(gameObject().Name() + ": EnemyCollisionSplatter field splat '" + splat +
                         "' is not a template; no splat is left");
    return;
  }
  const platform::ContactPoint& contact = collision.contacts.front();
  // A near-zero normal gives LookRotation no direction to work with.
  if (!contact.point.IsFinite() || !contact.normal.IsFinite() || contact.normal.Magnitude() < 1e-6f) return;
  // The decal's face (its up) along the normal.
  const platform::Quaternion rotation =
      platform::Quaternion::LookRotation(contact.normal) * platform::Quaternion::Euler(90, 0, 0);
  platform::Transform* parent = collision.rigidbody && collision.transform ? collision.transform : nullptr;
  platform::Instantiate(*tpl, contact.point, rotation, parent);
}

void EnemyCollisionSplatter::PlayVfx() {
  if (platform::ParticleSystem* vfx = splatVFX.Get()) vfx->Play(true);
}

}  // namespace game::enemies
