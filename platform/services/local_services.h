#pragma once
// Installs the desktop adapters for all four outside services, sharing one recorder.
#include <filesystem>

#include "platform/services/local_review_service.h"

namespace platform {

struct LocalServicesSettings {
  std::filesystem::path recordPath{};  // JSON lines of every call; empty: the log only
  LocalReviewSettings review{};
};

void InstallLocalServices(const LocalServicesSettings& settings = {});

}  // namespace platform
