#pragma once
namespace game::destructibles {
// Registers the barrel's content types, after the capture and destructibles types (idempotent).
void RegisterBarrelTypes();
}  // namespace game::destructibles
