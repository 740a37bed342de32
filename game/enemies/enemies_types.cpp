/*
 * Makes the enemy components known to the global type registry by name. The registrations of the
 * other modules they build on run first, then the enemy types are added, with the turret types
 * registered by their own function partway through.
 */
#include "game/enemies/enemies_types.h"

#include "game/capture/capture_types.h"
#include "game/destructibles/barrels/barrels_types.h"
#include "game/enemies/claw_bend_follower.h"
#include "game/enemies/enemy_animator_event_listener.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_explosion_receiver.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/enemy_rotator.h"
#include "game/enemies/main_enemy_animation_manager.h"
#include "game/enemies/patrolling_enemy_controller.h"
#include "game/enemies/ragdoll_controller.h"
#include "game/enemies/running_enemy_controller.h"
#include "game/enemies/turret_types.h"
#include "game/enemies/vision_types.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/navigation_types.h"

namespace game::enemies {

void RegisterTypes() {
  // Lets several modules name this function as a prerequisite: the first call does the work, and
  // later ones return before touching the registry.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::capture::RegisterTypes();
  game::destructibles::RegisterBarrelTypes();
  RegisterVisionTypes();
  platform::RegisterNavigationTypes();
  // The string is the name a type is registered under, independent of its C++ name, so renaming a
  // class should leave its string unchanged.
  auto& r = platform::TypeRegistry::Global();
  r.Add<RagdollController>("RagdollController");
  r.Add<EnemyController>("EnemyController");
  r.Add<EnemyManager>("EnemyManager");
  r.Add<EnemyExplosionReceiver>("EnemyExplosionReceiver");
  r.Add<EnemyAnimatorEventListener>("EnemyAnimatorEventListener");
  r.Add<MainEnemyAnimationManager>("MainEnemyAnimationManager");
  r.Add<ClawBendFollower>("ClawBendFollower");
  RegisterTurretTypes();
  r.Add<RunningEnemyController>("RunningEnemyController");
  r.Add<PatrollingEnemyController>("PatrollingEnemyController");
  r.Add<EnemyRotator>("EnemyRotator");
}

}  // namespace game::enemies
