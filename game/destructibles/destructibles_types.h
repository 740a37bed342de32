#pragma once
namespace game::destructibles {
// Registers the destructibles' content types (idempotent).
void RegisterTypes();
}  // namespace game::destructibles
