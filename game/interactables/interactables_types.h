#pragma once
namespace game::interactables {
// Registers the level mechanisms' content types (idempotent).
void RegisterTypes();
}  // namespace game::interactables
