#pragma once
namespace game::services {
// Registers the services' and developer tools' content types (idempotent).
void RegisterTypes();
}  // namespace game::services
