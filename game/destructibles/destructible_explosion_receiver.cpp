/*
 * Applies an explosion to whichever destructible sits above it, using only the IDestructible
 * interface, so it needs no knowledge of the concrete type.
 */
#include "game/destructibles/destructible_explosion_receiver.h"

#include "game/destructibles/i_destructible.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void DestructibleExplosionReceiver::Reflect(platform::TypeBuilder<DestructibleExplosionReceiver>& t) {
  t.Base<ExplosionReceiverBase>();
}

void DestructibleExplosionReceiver::Awake() {
  ExplosionReceiverBase::Awake();
  _destructible.Reset(gameObject().GetComponentInParent<IDestructible>(true));
}

void DestructibleExplosionReceiver::ReactToExplosion(const ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  IDestructible* destructible = _destructible.Get();
  if (!destructible) return;
  // Breaking comes first, so that the push meets the bodies in their broken state.
  destructible->DestroyObject();
  for (const auto& part : destructible->PhysicParts()) {
    platform::Rigidbody* rb = part.Get();
    if (!rb) continue;
    // The multiplier scales the force but not the radius: force 100 with multiplier 1.5 pushes
    // with 150 over the same range.
    rb->AddExplosionForce(explosionData.ExplosionForce * explosionMultiplier,
                          explosionData.WorldExplosionPoint, explosionData.ExplosionRadius);
  }
}

}  // namespace game::destructibles
