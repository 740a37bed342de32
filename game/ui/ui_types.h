#pragma once
namespace game::ui {
// Registers the game's windows and HUD widgets, after the economy's and the missions' (idempotent).
void RegisterTypes();
}  // namespace game::ui
