/*
 * Gathers the content types of the modules linked into this executable through one entry point.
 * Each module has a TETHER_HAS_ macro that guards two places, the include of its types header and
 * the call that registers it, so a new module needs both under the same macro. RegisterAllTypes
 * first asks the type registry whether it should run at all, then calls the modules in turn:
 * platform, toolkit, game.
 */
#include "app/register_types.h"

#include "platform/core/type_registry.h"

// Modules join as they are built; the build defines TETHER_HAS_<TARGET> for each one linked in.
#if TETHER_HAS_PLATFORM_PHYSICS
#include "platform/physics/physics_types.h"
#endif
#if TETHER_HAS_PLATFORM_RENDER
#include "platform/render/render_types.h"
#endif
#if TETHER_HAS_PLATFORM_UI
#include "platform/ui/ui_types.h"
#endif
#if TETHER_HAS_PLATFORM_NAVIGATION
#include "platform/navigation/navigation_types.h"
#endif
#if TETHER_HAS_PLATFORM_ANIMATION
#include "platform/animation/animation_types.h"
#endif
#if TETHER_HAS_PLATFORM_CAMERA
#include "platform/camera/camera_types.h"
#endif
#if TETHER_HAS_TOOLKIT_VALUES
#include "toolkit/values/values_types.h"
#endif
#if TETHER_HAS_TOOLKIT_TIMING
#include "toolkit/timing/timing_types.h"
#endif
#if TETHER_HAS_TOOLKIT_WINDOWS
#include "toolkit/windows/windows_types.h"
#endif
#if TETHER_HAS_GAME_FLOW
#include "game/flow/flow_types.h"
#endif
#if TETHER_HAS_GAME_INPUT
#include "game/input/input_types.h"
#endif
#if TETHER_HAS_GAME_PLAYER
#include "game/player/player_types.h"
#endif
#if TETHER_HAS_GAME_CAMERA
#include "game/camera/camera_types.h"
#endif
#if TETHER_HAS_GAME_EFFECTS
#include "game/effects/effects_types.h"
#endif
#if TETHER_HAS_GAME_CAPTURE
#include "game/capture/capture_types.h"
#endif
#if TETHER_HAS_GAME_DESTRUCTIBLES
#include "game/destructibles/destructibles_types.h"
#endif
#if TETHER_HAS_GAME_DESTRUCTIBLES_BARRELS
#include "game/destructibles/barrels/barrels_types.h"
#endif
#if TETHER_HAS_GAME_ENEMIES
#include "game/enemies/enemies_types.h"
#include "game/enemies/vision_types.h"
#endif
#if TETHER_HAS_GAME_MISSIONS
#include "game/missions/missions_types.h"
#endif
#if TETHER_HAS_GAME_ECONOMY
#include "game/economy/economy_types.h"
#endif
#if TETHER_HAS_GAME_INTERACTABLES
#include "game/interactables/interactables_types.h"
#endif
#if TETHER_HAS_GAME_LEVEL
#include "game/level/level_types.h"
#endif
#if TETHER_HAS_GAME_SERVICES
#include "game/services/services_types.h"
#endif
#if TETHER_HAS_GAME_UI
#include "game/ui/ui_types.h"
#endif

namespace tether::app {

// A macro the build leaves undefined counts as 0 in #if, so a module that is not linked drops out
// here without a compile or link error.
void RegisterAllTypes() {
  // The function passes its own address as the key for this question. On a false answer it returns
  // before any module is called, which matters because every ReplaySession constructor calls it.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterAllTypes)) return;
#if TETHER_HAS_PLATFORM_PHYSICS
  // The platform modules share one namespace, so their functions carry the module in the name;
  // most modules below have a namespace of their own and use plain RegisterTypes.
  platform::RegisterPhysicsTypes();
#endif
#if TETHER_HAS_PLATFORM_RENDER
  platform::RegisterRenderTypes();
#endif
#if TETHER_HAS_PLATFORM_UI
  platform::RegisterUiTypes();
#endif
#if TETHER_HAS_PLATFORM_NAVIGATION
  platform::RegisterNavigationTypes();
#endif
#if TETHER_HAS_PLATFORM_ANIMATION
  platform::RegisterAnimationTypes();
#endif
#if TETHER_HAS_PLATFORM_CAMERA
  platform::RegisterCameraTypes();
#endif
#if TETHER_HAS_TOOLKIT_VALUES
  toolkit::values::RegisterTypes();
#endif
#if TETHER_HAS_TOOLKIT_TIMING
  toolkit::timing::RegisterTypes();
#endif
#if TETHER_HAS_TOOLKIT_WINDOWS
  toolkit::windows::RegisterTypes();
#endif
#if TETHER_HAS_GAME_FLOW
  game::flow::RegisterTypes();
#endif
#if TETHER_HAS_GAME_INPUT
  game::input::RegisterTypes();
#endif
#if TETHER_HAS_GAME_PLAYER
  game::player::RegisterTypes();
#endif
#if TETHER_HAS_GAME_CAMERA
  game::camera::RegisterTypes();
#endif
#if TETHER_HAS_GAME_EFFECTS
  game::effects::RegisterTypes();
#endif
#if TETHER_HAS_GAME_CAPTURE
  game::capture::RegisterTypes();
#endif
#if TETHER_HAS_GAME_DESTRUCTIBLES
  game::destructibles::RegisterTypes();
#endif
#if TETHER_HAS_GAME_DESTRUCTIBLES_BARRELS
  // Barrels live in the destructibles namespace but have their own macro, so this call does not
  // depend on the one above being compiled in.
  game::destructibles::RegisterBarrelTypes();
#endif
#if TETHER_HAS_GAME_ENEMIES
  // One macro covers both enemy calls, and both headers are included under it above.
  game::enemies::RegisterVisionTypes();
  game::enemies::RegisterTypes();
#endif
#if TETHER_HAS_GAME_MISSIONS
  game::missions::RegisterTypes();
#endif
#if TETHER_HAS_GAME_ECONOMY
  game::economy::RegisterTypes();
#endif
#if TETHER_HAS_GAME_INTERACTABLES
  game::interactables::RegisterTypes();
#endif
#if TETHER_HAS_GAME_LEVEL
  game::level::RegisterTypes();
#endif
#if TETHER_HAS_GAME_SERVICES
  game::services::RegisterTypes();
#endif
#if TETHER_HAS_GAME_UI
  game::ui::RegisterTypes();
#endif
}

}  // namespace tether::app
