/*
 * Turns analytics calls into entries on a recorder that the creator may share, with events gated
 * by a flag that Initialize() sets.
 */
#pragma once
// Desktop stand-in for the game-analytics SDK: records initialisation and events, sends nothing.
#include <memory>

#include "platform/services/analytics_sdk.h"
#include "platform/services/service_recorder.h"

namespace platform {

class LocalAnalyticsSdk : public AnalyticsSdk {
 public:
  explicit LocalAnalyticsSdk(std::shared_ptr<ServiceRecorder> recorder);

  void Initialize(const AnalyticsConfig& config) override;
  bool IsInitialized() const override { return initialized_; }
  void ProgressionEvent(ProgressionStatus status, int levelIndex) override;
  void DesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) override;

 private:
  // Warns with `what` when not initialised; the event must then be dropped.
  bool Ready(std::string_view what);

  // Not null: the constructor makes one if given none.
  std::shared_ptr<ServiceRecorder> recorder_;
  bool initialized_ = false;
};

}  // namespace platform
