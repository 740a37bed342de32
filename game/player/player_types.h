#pragma once
namespace game::player {
// Registers the player's content types, after the level flow's, the input's, the physics', the navigation's
// and the animation's (idempotent). The Player template's camera target movers register with the camera
// module.
void RegisterTypes();
}  // namespace game::player
