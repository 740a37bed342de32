#pragma once
// Desktop stand-in for the attribution SDK: records start-up and events, sends nothing.
#include <memory>

#include "platform/services/attribution_sdk.h"
#include "platform/services/service_recorder.h"

namespace platform {

class LocalAttributionSdk : public AttributionSdk {
 public:
  explicit LocalAttributionSdk(std::shared_ptr<ServiceRecorder> recorder);

  void Start(const AttributionConfig& config) override;
  bool IsStarted() const override { return started_; }
  void TrackEvent(std::string_view eventToken) override;
  void Pause() override;
  void Resume() override;

 private:
  std::shared_ptr<ServiceRecorder> recorder_;
  bool started_ = false;
};

}  // namespace platform
