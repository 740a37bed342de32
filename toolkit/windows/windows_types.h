#pragma once
namespace toolkit::windows {
// Registers the window system's content types, after the UI's and the timing helpers' (idempotent).
void RegisterTypes();
}  // namespace toolkit::windows
