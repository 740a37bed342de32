#pragma once
namespace game::enemies {
// Registers the turret, spawner, combo, splat and auto-lock marker types (idempotent).
void RegisterTurretTypes();
}  // namespace game::enemies
