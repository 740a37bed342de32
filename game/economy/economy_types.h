#pragma once
namespace game::economy {
// Registers the economy's content types (idempotent).
void RegisterTypes();
}  // namespace game::economy
