/*
 * Makes this folder's component types known to the global type registry under their string names.
 */
#include "game/level/level_types.h"

#include "game/interactables/interactables_types.h"
#include "game/level/child_randomizer.h"
#include "game/level/decor_selector.h"
#include "game/level/level_coloring.h"
#include "game/level/level_generator.h"
#include "game/level/room_description.h"
#include "platform/core/type_registry.h"

namespace game::level {

// The function's own address is the key that marks it as done, so repeated calls return at once.
// The interactables' types are registered before this folder's own.
void RegisterTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::interactables::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<RoomDescription>("RoomDescription");
  r.Add<LevelGenerator>("LevelGenerator");
  r.Add<LevelColoring>("LevelColoring");
  r.Add<ChildRandomizer>("ChildRandomizer");
  r.Add<DecorSelector>("DecorSelector");
}

}  // namespace game::level
