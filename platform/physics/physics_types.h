#pragma once
// Registers the physics component types (and their fields) for content.
namespace platform {
void RegisterPhysicsTypes();
}  // namespace platform
