#pragma once
namespace game::flow {
// Registers the level flow's content types, after the window system's (idempotent).
void RegisterTypes();
}  // namespace game::flow
