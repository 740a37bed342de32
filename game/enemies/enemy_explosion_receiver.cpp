/*
 * Passes an explosion on to the enemy as a death followed by a radial push on its ragdoll. Without
 * an enemy only the base class reaction runs.
 */
#include "game/enemies/enemy_explosion_receiver.h"

#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_controller.h"
#include "platform/physics/rigidbody.h"

namespace game::enemies {

void EnemyExplosionReceiver::Reflect(platform::TypeBuilder<EnemyExplosionReceiver>& t) {
  t.Base<game::destructibles::ExplosionReceiverBase>().Field("enemyController",
                                                             &EnemyExplosionReceiver::enemyController);
}

void EnemyExplosionReceiver::ReactToExplosion(const game::destructibles::ExplosionData& explosionData) {
  ExplosionReceiverBase::ReactToExplosion(explosionData);
  EnemyController* enemy = enemyController.Get();
  if (!enemy) return;
  if (platform::Rigidbody* root = enemy->ParentRb()) root->isKinematic = true;
  // Must come before the push, since KillEnemy enables the ragdoll. It returns at once for a dead
  // enemy, and the push below still follows.
  enemy->KillEnemy();
  if (RagdollController* ragdoll = enemy->GetRagdollController())
    ragdoll->AddRagDollExplosionForce(explosionData.ExplosionForce, explosionData.WorldExplosionPoint,
                                      explosionData.ExplosionRadius);
}

}  // namespace game::enemies
