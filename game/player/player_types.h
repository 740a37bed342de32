#pragma once
namespace game::player {
// Registers the input toolkit, the joystick and the player's content types, after the level flow's, the
// physics', the navigation's and the animation's (idempotent).
void RegisterTypes();
}  // namespace game::player
