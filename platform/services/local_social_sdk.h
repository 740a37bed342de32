#pragma once
// Desktop stand-in for the social network's SDK: records initialisation and app events, sends nothing.
#include <memory>

#include "platform/services/service_recorder.h"
#include "platform/services/social_sdk.h"

namespace platform {

class LocalSocialSdk : public SocialSdk {
 public:
  explicit LocalSocialSdk(std::shared_ptr<ServiceRecorder> recorder);

  bool IsInitialized() const override { return initialized_; }
  void Initialize() override;
  void ActivateApp() override;
  void LogEvent(std::string_view name, const Parameters& parameters = {}) override;

 private:
  bool Ready(std::string_view what);

  std::shared_ptr<ServiceRecorder> recorder_;
  bool initialized_ = false;
};

}  // namespace platform
