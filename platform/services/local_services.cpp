/*
 * Builds one recorder, hands it to a local adapter for each outside service and registers those
 * adapters with Services in place of whatever was set.
 */
#include "platform/services/local_services.h"

#include <memory>

#include "platform/services/local_analytics_sdk.h"
#include "platform/services/local_attribution_sdk.h"
#include "platform/services/local_social_sdk.h"
#include "platform/services/services.h"

namespace platform {

void InstallLocalServices(const LocalServicesSettings& settings) {
  // Fresh on each call and separate from the recorder Services makes for its default adapters.
  auto recorder = std::make_shared<ServiceRecorder>(settings.recordPath);
  Services::SetAttribution(std::make_shared<LocalAttributionSdk>(recorder));
  Services::SetAnalytics(std::make_shared<LocalAnalyticsSdk>(recorder));
  Services::SetSocial(std::make_shared<LocalSocialSdk>(recorder));
  Services::SetReview(std::make_shared<LocalReviewService>(recorder, settings.review));
}

}  // namespace platform
