#pragma once
namespace game::effects {
// Registers the fade and slow-motion components, after the player's and the window system's (idempotent).
void RegisterTypes();
}  // namespace game::effects
