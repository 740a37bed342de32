/*
 * Puts the level manager and restart button into the global registry. The window module registers
 * first; RestartButton reflects its ButtonAction as base.
 */
#include "game/flow/flow_types.h"

#include "game/flow/game_manager.h"
#include "game/flow/restart_button.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/windows_types.h"

namespace game::flow {

void RegisterTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  toolkit::windows::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<GameManager>("GameManager");
  r.Add<RestartButton>("RestartButton");
}

}  // namespace game::flow
