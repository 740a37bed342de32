/*
 * Runs the shared explosion reaction, then bounces the player, if one is still referenced.
 */
#include "game/destructibles/player_explosion_receiver.h"

#include "game/player/player_controller.h"
#include "platform/core/transform.h"

namespace game::destructibles {

void PlayerExplosionReceiver::Reflect(platform::TypeBuilder<PlayerExplosionReceiver>& t) {
  t.Base<ExplosionReceiverBase>().Field("playerController", &PlayerExplosionReceiver::playerController);
}

void PlayerExplosionReceiver::ReactToExplosion(const ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  // With the receiver at x = 3 and the blast at x = 1, the vector passed is +2 in x.
  if (game::player::PlayerController* player = playerController.Get())
    player->Bounce(transform().Position() - explosionData.WorldExplosionPoint, kBounceForce);
}

}  // namespace game::destructibles
