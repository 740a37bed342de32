#pragma once
// Knocks the player back from an explosion: away from the centre, harder the farther the receiver stands
// from it (the direction is not normalised; the player drops its vertical part).
#include "game/destructibles/explosion_receiver_base.h"

namespace game::player {
class PlayerController;
}

namespace game::destructibles {

class PlayerExplosionReceiver : public ExplosionReceiverBase {
 public:
  static constexpr float kBounceForce = 5;

  platform::Ref<game::player::PlayerController> playerController;  // level data

  static void Reflect(platform::TypeBuilder<PlayerExplosionReceiver>& t);

  void ReactToExplosion(const ExplosionData& explosionData) override;
};

}  // namespace game::destructibles
