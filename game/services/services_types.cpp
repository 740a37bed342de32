/*
 * Adds the components of the services and developer tools to the global type registry, each under
 * a fixed name. The flow types go in first, so one call covers both groups.
 */
#include "game/services/services_types.h"

#include "game/flow/flow_types.h"
#include "game/services/analytics_settings.h"
#include "game/services/attribution_settings.h"
#include "game/services/debug_window.h"
#include "game/services/noclip_camera.h"
#include "game/services/plugins_controller.h"
#include "game/services/profiler_overlay_spawner.h"
#include "game/services/sdk_checker.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace game::services {

void RegisterTypes() {
  // Repeated calls stop here, so several modules may each call this without adding a type twice.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::flow::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  // The strings are the names the types are registered under; renaming a class does not require
  // changing them.
  r.Add<AttributionSettings>("AttributionSettings");
  r.Add<AnalyticsSettings>("AnalyticsSettings");
  r.Add<SDKChecker>("SDKChecker");
  r.Add<PluginsController>("PluginsController");
  r.Add<ProfilerOverlay>("ProfilerOverlay");
  r.Add<ProfilerOverlaySpawner>("ProfilerOverlaySpawner");
  r.Add<NoclipCamera>("NoclipCamera");
  r.Add<DebugWindow>("DebugWindow");
}

}  // namespace game::services
