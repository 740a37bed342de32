#pragma once
namespace game::camera {
// Registers the camera rig's content types, after the player's and the camera engine's (idempotent).
void RegisterTypes();
}  // namespace game::camera
