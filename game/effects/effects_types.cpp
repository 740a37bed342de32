/*
 * Registers the two effect components by name, once their prerequisites are registered.
 */
#include "game/effects/effects_types.h"

#include "game/effects/effect_manager.h"
#include "game/effects/slow_mo_activator.h"
#include "game/player/player_types.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_types.h"

namespace game::effects {

void RegisterTypes() {
  // A repeat call ends here, so other registration functions can call this one without adding the
  // types twice.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::player::RegisterTypes();
  platform::RegisterRenderTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<EffectManager>("EffectManager");
  r.Add<SlowMoActivator>("SlowMoActivator");
}

}  // namespace game::effects
