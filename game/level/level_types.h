#pragma once
namespace game::level {
// Registers the level generator's content types (idempotent).
void RegisterTypes();
}  // namespace game::level
