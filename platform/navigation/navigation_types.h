#pragma once

namespace platform {

// Registers NavMeshSurface, NavMeshModifierVolume, NavMeshAgent and NavMeshObstacle (idempotent).
void RegisterNavigationTypes();

}  // namespace platform
