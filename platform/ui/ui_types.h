#pragma once
// Registers the UI component types (and their fields) for content.
namespace platform {
void RegisterUiTypes();
}  // namespace platform
