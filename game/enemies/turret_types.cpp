/*
 * Adds this group's component types to the global type registry under fixed names.
 */
#include "game/enemies/turret_types.h"

#include "game/enemies/enemy_auto_lock.h"
#include "game/enemies/enemy_collision_splatter.h"
#include "game/enemies/enemy_combo_manager.h"
#include "game/enemies/spawner.h"
#include "game/enemies/splat.h"
#include "game/enemies/turret_controller.h"
#include "game/enemies/turret_explosion_receiver.h"
#include "game/enemies/turret_projectile.h"
#include "platform/core/type_registry.h"

namespace game::enemies {

void RegisterTurretTypes() {
  // Repeated calls end here, so the types are added once however many places call this.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTurretTypes)) return;
  auto& r = platform::TypeRegistry::Global();
  // The string, not the class name, is what a type is registered under, so renaming a class leaves
  // its entry unchanged.
  r.Add<TurretController>("TurretController");
  r.Add<TurretProjectile>("TurretProjectile");
  r.Add<TurretExplosionReceiver>("TurretExplosionReceiver");
  r.Add<EnemyAutoLock>("EnemyAutoLock");
  r.Add<EnemyComboManager>("EnemyComboManager");
  r.Add<EnemyCollisionSplatter>("EnemyCollisionSplatter");
  r.Add<Splat>("Splat");
  r.Add<Spawner>("Spawner");
}

}  // namespace game::enemies
