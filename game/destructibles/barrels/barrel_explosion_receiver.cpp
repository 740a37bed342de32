/*
 * Passes an explosion on to its barrel, first setting it off and then pushing the debris.
 */
#include "game/destructibles/barrels/barrel_explosion_receiver.h"

#include "game/destructibles/barrels/barrel_controller.h"

namespace game::destructibles {

void BarrelExplosionReceiver::Reflect(platform::TypeBuilder<BarrelExplosionReceiver>& t) {
  t.Base<ExplosionReceiverBase>().Field("barrel", &BarrelExplosionReceiver::barrel);
}

void BarrelExplosionReceiver::ReactToExplosion(const ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  // Comes before DestroyObject(), because the barrel's own explosion is dispatched inside that
  // call and could otherwise find this receiver.
  gameObject().SetActive(false);
  BarrelController* target = barrel.Get();
  if (!target) return;
  target->DestroyObject();
  target->PushPhysicParts(explosionData);
}

}  // namespace game::destructibles
