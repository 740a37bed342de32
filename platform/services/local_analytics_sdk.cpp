/*
 * Checks analytics calls and writes them to a recorder as a readable line plus JSON fields.
 * Initialize() must come first: until then Ready() turns each event into a warning and drops it.
 * Bad input also ends in a warning, not in an error to the caller.
 */
#include "platform/services/local_analytics_sdk.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/services/mask_secret.h"

namespace platform {

// A null recorder is replaced by a new one, so the methods use recorder_ without a check.
LocalAnalyticsSdk::LocalAnalyticsSdk(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(recorder ? std::move(recorder) : std::make_shared<ServiceRecorder>()) {}

void LocalAnalyticsSdk::Initialize(const AnalyticsConfig& config) {
  if (initialized_) {
    recorder_->Warn("Analytics: already initialised; a second initialisation is ignored");
    return;
  }
  initialized_ = true;
  // Masked before anything is recorded; the full keys go into neither the text nor the fields.
  const std::string gameKey = MaskSecret(config.gameKey);
  const std::string secretKey = MaskSecret(config.secretKey);
  std::string text = "Analytics: initialised";
  if (!config.build.empty()) text += " (build " + config.build + ")";
  recorder_->Record("analytics", "initialize", text,
                    {{"gameKey", gameKey}, {"secretKey", secretKey}, {"build", config.build}});
}

// Callers must return when this is false; the warning has been given by then.
bool LocalAnalyticsSdk::Ready(std::string_view what) {
  if (initialized_) return true;
  recorder_->Warn("Analytics: " + std::string(what) + " before initialisation; dropped");
  return false;
}

void LocalAnalyticsSdk::ProgressionEvent(ProgressionStatus status, int levelIndex) {
  if (!Ready(std::string("progression ") + ToString(status))) return;
  if (levelIndex < 0) {
    recorder_->Warn("Analytics: progression " + std::string(ToString(status)) +
                    " with negative level index " + std::to_string(levelIndex) + "; dropped");
    return;
  }
  recorder_->Record(
      "analytics", "progression",
      std::string("Analytics: progression ") + ToString(status) + ", level " + std::to_string(levelIndex),
      {{"status", ToString(status)}, {"levelIndex", levelIndex}});
}

void LocalAnalyticsSdk::DesignEvent(std::string_view eventId, std::optional<float> value) {
  if (!Ready("design event '" + std::string(eventId) + "'")) return;
  if (eventId.empty()) {
    recorder_->Warn("Analytics: design event without an id; dropped");
    return;
  }
  // A NaN or infinite value costs the event its value, not its place: the event is still recorded,
  // without a "value" field.
  bool hasValue = value.has_value();
  const float v = hasValue ? *value : 0.0f;
  if (hasValue && !std::isfinite(v)) {
    recorder_->Warn("Analytics: design event '" + std::string(eventId) +
                    "' has a non-finite value; sent without it");
    hasValue = false;
  }
  nlohmann::ordered_json fields = {{"eventId", eventId}};
  std::string text = "Analytics: design event '" + std::string(eventId) + "'";
  if (hasValue) {
    fields["value"] = v;
    // std::to_string writes six decimals, so 1.5 reads "1.500000" in the text, while the field
    // keeps the number.
    text += " = " + std::to_string(v);
  }
  recorder_->Record("analytics", "designEvent", text, fields);
}

}  // namespace platform
