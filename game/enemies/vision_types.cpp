/*
 * Adds two types to the global registry under string names, after the destructibles module has
 * registered its own; a repeated call returns before doing either.
 */
#include "game/enemies/vision_types.h"

#include "game/destructibles/destructibles_types.h"
#include "game/enemies/locate_player_controller.h"
#include "game/enemies/noise_spammer.h"
#include "platform/core/type_registry.h"

namespace game::enemies {

void RegisterVisionTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterVisionTypes)) return;
  game::destructibles::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<LocatePlayerController>("LocatePlayerController");
  r.Add<NoiseSpammer>("NoiseSpammer");
}

}  // namespace game::enemies
