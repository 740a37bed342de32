#pragma once
namespace game::input {
// Registers the input toolkit's and the joystick's content types, after the window system's (idempotent).
void RegisterTypes();
}  // namespace game::input
