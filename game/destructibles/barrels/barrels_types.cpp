/*
 * Adds the barrel components to the global type registry under their content names.
 */
#include "game/destructibles/barrels/barrels_types.h"

#include "game/capture/capture_types.h"
#include "game/destructibles/barrels/barrel_controller.h"
#include "game/destructibles/barrels/barrel_explosion_receiver.h"
#include "game/destructibles/destructibles_types.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

void RegisterBarrelTypes() {
  // The function's own address serves as the key, so a repeated call ends here.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterBarrelTypes)) return;
  // These come first because both barrel types reflect a base class from those modules.
  game::capture::RegisterTypes();
  RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<BarrelController>("BarrelController");
  r.Add<BarrelExplosionReceiver>("BarrelExplosionReceiver");
}

}  // namespace game::destructibles
