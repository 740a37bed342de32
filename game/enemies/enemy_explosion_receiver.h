#pragma once
// An explosion kills the enemy and flings its ragdoll: the enemy's root body stops being simulated, the
// enemy dies (through its own KillEnemy), then every ragdoll body gets the raw radial force (no multiplier).
// An enemy already dead still has its ragdoll pushed.
#include "game/destructibles/explosion_receiver_base.h"

namespace game::enemies {

class EnemyController;

class EnemyExplosionReceiver : public game::destructibles::ExplosionReceiverBase {
 public:
  platform::Ref<EnemyController> enemyController;  // level data

  static void Reflect(platform::TypeBuilder<EnemyExplosionReceiver>& t);

  void ReactToExplosion(const game::destructibles::ExplosionData& explosionData) override;
};

}  // namespace game::enemies
