/*
 * Adds the economy components to the global type registry under fixed names, after having the
 * capture and destructibles modules register theirs. A guard at the top makes repeated calls
 * return at once.
 */
#include "game/economy/economy_types.h"

#include "game/capture/capture_types.h"
#include "game/capture/collider_listener.h"
#include "game/destructibles/destructibles_types.h"
#include "game/economy/around_point_money_spawner.h"
#include "game/economy/destructible_object_money_spawner.h"
#include "game/economy/money_bag.h"
#include "game/economy/money_controller.h"
#include "game/economy/object_collector.h"
#include "game/economy/rope_capture_point.h"
#include "game/economy/rope_level_base.h"
#include "game/economy/stats_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace game::economy {

void RegisterTypes() {
  // The function's own address is the key, so each module's registration is tracked separately.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::capture::RegisterTypes();
  game::destructibles::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<RopeLevelBase>("RopeLevelBase");
  r.Add<StatsManager>("StatsManager");
  r.Add<MoneyController>("MoneyController");
  // Goes in ahead of the two spawners whose Reflect functions name it as their base.
  r.Add<MoneySpawnerBase>("MoneySpawnerBase");
  r.Add<AroundPointMoneySpawner>("AroundPointMoneySpawner");
  r.Add<DestructibleObjectMoneySpawner>("DestructibleObjectMoneySpawner");
  r.Add<MoneyBag>("MoneyBag");
  r.Add<ObjectCollector>("ObjectCollector");
  // A new component type of this module needs its own line in this list.
  r.Add<RopeCapturePoint>("RopeCapturePoint");
}

}  // namespace game::economy
