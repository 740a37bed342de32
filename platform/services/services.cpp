/*
 * Keeps the current implementation of each outside service in one process-wide registry. A getter
 * creates the local adapter the first time it finds its slot empty, and a setter replaces the
 * slot. The getters return plain references while the registry holds the ownership, so a reference
 * should not be kept across a setter call or Reset.
 */
#include "platform/services/services.h"

#include <utility>

#include "platform/services/local_analytics_sdk.h"
#include "platform/services/local_attribution_sdk.h"
#include "platform/services/local_review_service.h"
#include "platform/services/local_social_sdk.h"

namespace platform {

namespace {
struct Registry {
  std::shared_ptr<ServiceRecorder> recorder;
  std::shared_ptr<AttributionSdk> attribution;
  std::shared_ptr<AnalyticsSdk> analytics;
  std::shared_ptr<SocialSdk> social;
  std::shared_ptr<ReviewService> review;

  // One recorder for all default adapters, made with the first of them.
  std::shared_ptr<ServiceRecorder> SharedRecorder() {
    if (!recorder) recorder = std::make_shared<ServiceRecorder>();
    return recorder;
  }
};
// Built on first use, so the registry is ready even when called during another file's static
// initialisation.
Registry& State() {
  static Registry r;
  return r;
}
}  // namespace

AttributionSdk& Services::Attribution() {
  auto& s = State();
  if (!s.attribution) s.attribution = std::make_shared<LocalAttributionSdk>(s.SharedRecorder());
  return *s.attribution;
}

AnalyticsSdk& Services::Analytics() {
  auto& s = State();
  if (!s.analytics) s.analytics = std::make_shared<LocalAnalyticsSdk>(s.SharedRecorder());
  return *s.analytics;
}

SocialSdk& Services::Social() {
  auto& s = State();
  if (!s.social) s.social = std::make_shared<LocalSocialSdk>(s.SharedRecorder());
  return *s.social;
}

ReviewService& Services::Review() {
  auto& s = State();
  if (!s.review) s.review = std::make_shared<LocalReviewService>(s.SharedRecorder());
  return *s.review;
}

// A null pointer empties the slot, and the next getter call fills it with a local adapter on the
// shared log-only recorder.
void Services::SetAttribution(std::shared_ptr<AttributionSdk> sdk) {
  State().attribution = std::move(sdk);
}
void Services::SetAnalytics(std::shared_ptr<AnalyticsSdk> sdk) {
  State().analytics = std::move(sdk);
}
void Services::SetSocial(std::shared_ptr<SocialSdk> sdk) {
  State().social = std::move(sdk);
}
void Services::SetReview(std::shared_ptr<ReviewService> service) {
  State().review = std::move(service);
}

void Services::Reset() {
  // Drops the shared recorder too; an adapter still held elsewhere keeps its own reference to it.
  State() = Registry{};
}

}  // namespace platform
