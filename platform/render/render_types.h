#pragma once
// Registers the visual-state types (components and the Material asset) with their level-data fields.
namespace platform {
void RegisterRenderTypes();
}  // namespace platform
