#pragma once
// The outside services in use. Until something else is set (or after setting nullptr) each is the local
// desktop adapter, which only records calls to the log. Tests install fakes here.
#include <memory>

#include "platform/services/analytics_sdk.h"
#include "platform/services/attribution_sdk.h"
#include "platform/services/review_service.h"
#include "platform/services/social_sdk.h"

namespace platform {

class Services {
 public:
  static AttributionSdk& Attribution();
  static AnalyticsSdk& Analytics();
  static SocialSdk& Social();
  static ReviewService& Review();

  static void SetAttribution(std::shared_ptr<AttributionSdk> sdk);
  static void SetAnalytics(std::shared_ptr<AnalyticsSdk> sdk);
  static void SetSocial(std::shared_ptr<SocialSdk> sdk);
  static void SetReview(std::shared_ptr<ReviewService> service);

  // Back to fresh local adapters (nothing started, no record file).
  static void Reset();
};

}  // namespace platform
