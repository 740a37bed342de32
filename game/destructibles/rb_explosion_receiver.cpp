/*
 * Runs the shared explosion reaction, then frees and pushes the listed bodies that still exist.
 */
#include "game/destructibles/rb_explosion_receiver.h"

#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void RbExplosionReceiver::Reflect(platform::TypeBuilder<RbExplosionReceiver>& t) {
  t.Base<ExplosionReceiverBase>().Field("rbs", &RbExplosionReceiver::rbs);
}

void RbExplosionReceiver::ReactToExplosion(const ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  for (auto& body : rbs) {
    platform::Rigidbody* rb = body.Get();
    if (!rb) continue;
    // A kinematic body ignores forces, so this must come before the push; nothing here sets it
    // back.
    rb->isKinematic = false;
    rb->AddExplosionForce(explosionData.ExplosionForce * explosionMultiplier,
                          explosionData.WorldExplosionPoint, explosionData.ExplosionRadius);
  }
}

}  // namespace game::destructibles
