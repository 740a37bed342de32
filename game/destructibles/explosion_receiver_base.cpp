/*
 * Holds the level-data fields and the switch-off step that explosion receivers share.
 */
#include "game/destructibles/explosion_receiver_base.h"

#include "platform/core/game_object.h"

namespace game::destructibles {

void ExplosionReceiverBase::Reflect(platform::TypeBuilder<ExplosionReceiverBase>& t) {
  t.Field("disableAfterFirstReceive", &ExplosionReceiverBase::disableAfterFirstReceive)
      .Field("explosionMultiplier", &ExplosionReceiverBase::explosionMultiplier);
}

// Pure virtual despite having a body: subclasses must override it and reach this one by its
// qualified name.
void ExplosionReceiverBase::ReactToExplosion(const ExplosionData&) {
  gameObject().SetActive(!disableAfterFirstReceive);
}

}  // namespace game::destructibles
