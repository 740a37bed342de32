#pragma once

namespace tether::app {
// Registers every content type of every module built into this executable.
void RegisterAllTypes();
}  // namespace tether::app
