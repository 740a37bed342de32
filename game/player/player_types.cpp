/*
 * Adds the player components to the global type registry under string names. The types of the
 * flow, input and platform modules are registered first, so they are already in place when the
 * player's own are added.
 */
#include "game/player/player_types.h"

#include "game/flow/flow_types.h"
#include "game/input/input_types.h"
#include "game/player/animation_component_handler.h"
#include "game/player/animator_event_listener.h"
#include "game/player/player_auto_move_activator_trigger.h"
#include "game/player/player_bounce_manager.h"
#include "game/player/player_controller.h"
#include "platform/animation/animation_types.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"

namespace game::player {

void RegisterTypes() {
  // The function's own address is the key: the first call passes, later ones return here, so
  // neither the module calls nor the Add calls below run again.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::flow::RegisterTypes();
  game::input::RegisterTypes();
  platform::RegisterPhysicsTypes();
  platform::RegisterNavigationTypes();
  platform::RegisterAnimationTypes();
  platform::RegisterRenderTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<PlayerController>("PlayerController");
  r.Add<PlayerBounceManager>("PlayerBounceManager");
  r.Add<PlayerAutoMoveActivatorTrigger>("PlayerAutoMoveActivatorTrigger");
  r.Add<AnimationComponentHandler>("AnimationComponentHandler");
  r.Add<AnimatorEventListener>("AnimatorEventListener");
}

}  // namespace game::player
