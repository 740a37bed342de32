/*
 * Lets an explosion break a box and then throws the debris away from the explosion's centre.
 */
#include "game/destructibles/box_explosion_receiver.h"

#include "game/destructibles/box_controller.h"
#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void BoxExplosionReceiver::Reflect(platform::TypeBuilder<BoxExplosionReceiver>& t) {
  t.Base<ExplosionReceiverBase>().Field("box", &BoxExplosionReceiver::box);
}

void BoxExplosionReceiver::ReactToExplosion(const ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  BoxController* target = box.Get();
  if (!target) return;
  // Has to precede the push, because this call swaps the intact model for the debris bodies. With
  // no box assigned, only the base class reaction takes place.
  target->DestroyObject();
  for (auto& part : target->physicParts)
    if (platform::Rigidbody* rb = part.Get())
      rb->AddExplosionForce(explosionData.ExplosionForce, explosionData.WorldExplosionPoint,
                            explosionData.ExplosionRadius);
}

}  // namespace game::destructibles
