/*
 * Adds the navigation components to the global type registry under fixed names, after having the
 * physics types registered.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/core/type_registry.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_modifier_volume.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/physics_types.h"

namespace platform {

void RegisterNavigationTypes() {
  // Keyed by this function's own address; later calls return here, so no type is added twice.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterNavigationTypes)) return;
  RegisterPhysicsTypes();
  auto& r = TypeRegistry::Global();
  r.Add<NavMeshSurface>("NavMeshSurface");
  r.Add<NavMeshModifierVolume>("NavMeshModifierVolume");
  r.Add<NavMeshAgent>("NavMeshAgent");
  r.Add<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace platform
