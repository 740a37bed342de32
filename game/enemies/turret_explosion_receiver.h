#pragma once
// An explosion kills the turret and flings its body with the raw radial force (no multiplier).
#include "game/destructibles/explosion_receiver_base.h"

namespace game::enemies {

class TurretController;

class TurretExplosionReceiver : public game::destructibles::ExplosionReceiverBase {
 public:
  platform::Ref<TurretController> turretController;  // level data

  static void Reflect(platform::TypeBuilder<TurretExplosionReceiver>& t);

  void ReactToExplosion(const game::destructibles::ExplosionData& explosionData) override;
};

}  // namespace game::enemies
