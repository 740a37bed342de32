#pragma once
namespace game::enemies {
// Registers the vision fan and noise source content types (idempotent).
void RegisterVisionTypes();
}  // namespace game::enemies
