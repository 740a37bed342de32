#pragma once
// Gathers the static colliders of a subtree as navigation build triangles.
#include "platform/navigation/nav_mesh_build_sources.h"

namespace platform {

class GameObject;

// Colliders on active objects of `layerMask` below (and on) `root` that are enabled, not triggers, and not on
// a moving body (none, or a kinematic one). Objects with an agent or an obstacle are left out: agents do not
// walk on themselves, and an obstacle's hole must open again when it is switched off.
void AddColliderSources(const GameObject& root, int layerMask, NavMeshBuildSources& out);

}  // namespace platform
