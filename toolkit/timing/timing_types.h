#pragma once
namespace toolkit::timing {
// Registers the timing helpers' content types (idempotent).
void RegisterTypes();
}  // namespace toolkit::timing
