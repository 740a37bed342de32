#pragma once
// Game analytics: progression through levels and free-form design events.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

struct AnalyticsConfig {
  std::string gameKey{};    // secret: never logged or recorded in the clear
  std::string secretKey{};  // secret: never logged or recorded in the clear
  std::string build{};
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // Once per run; a second initialisation is ignored.
  virtual void Initialize(const AnalyticsConfig& config) = 0;
  virtual bool IsInitialized() const = 0;
  // `levelIndex` is zero-based and never negative. Events before Initialize() are dropped.
  virtual void ProgressionEvent(ProgressionStatus status, int levelIndex) = 0;
  // `eventId` uses ':' to separate up to five parts, e.g. "Shop:Buy:Skin".
  virtual void DesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) = 0;
};

const char* ToString(ProgressionStatus status);

}  // namespace platform
