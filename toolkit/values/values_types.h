#pragma once
namespace toolkit::values {
// Registers the persisted and shared value assets and their two components (idempotent).
void RegisterTypes();
}  // namespace toolkit::values
