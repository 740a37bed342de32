#pragma once
namespace game::missions {
// Registers the mission, stage and goal components, after the effects' and the player's (idempotent).
void RegisterTypes();
}  // namespace game::missions
