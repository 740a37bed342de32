/*
 * Passes an explosion on to the turret after the base class has reacted to it; without a turret
 * assigned, only the base reaction happens.
 */
#include "game/enemies/turret_explosion_receiver.h"

#include "game/destructibles/explosion_data.h"
#include "game/enemies/turret_controller.h"
#include "platform/physics/rigidbody.h"

namespace game::enemies {

void TurretExplosionReceiver::Reflect(platform::TypeBuilder<TurretExplosionReceiver>& t) {
  t.Base<game::destructibles::ExplosionReceiverBase>().Field("turretController",
                                                             &TurretExplosionReceiver::turretController);
}

void TurretExplosionReceiver::ReactToExplosion(const game::destructibles::ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  TurretController* turret = turretController.Get();
  if (!turret) return;
  turret->KillTurret();
  // The push must come after KillTurret, which makes the body non-kinematic; a kinematic body is
  // not moved by forces.
  if (platform::Rigidbody* body = turret->PushableRigidbody())
    body->AddExplosionForce(explosionData.ExplosionForce, explosionData.WorldExplosionPoint,
                            explosionData.ExplosionRadius);
}

}  // namespace game::enemies
