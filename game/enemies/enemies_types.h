#pragma once
namespace game::enemies {
// Registers the enemies' content types (idempotent).
void RegisterTypes();
}  // namespace game::enemies
