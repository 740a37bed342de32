#pragma once
namespace game::capture {
// Registers the capture module's content types, after those of the modules it builds on (idempotent).
void RegisterTypes();
}  // namespace game::capture
