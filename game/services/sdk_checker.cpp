/*
 * Queues store review requests and moves each through two waits, polled once per Update: first
 * `info`, the store's answer, then `flow`, the launched review. An empty `flow` marks a request
 * still in the first wait. Pausing or resuming the application is passed on to the attribution
 * SDK.
 */
#include "game/services/sdk_checker.h"

#include "platform/core/async_operation.h"
#include "platform/core/trace.h"
#include "platform/services/review_service.h"
#include "platform/services/services.h"

namespace game::services {

void SDKChecker::TriggerReview() {
  platform::Trace::Emit("ReviewRequested");
  _requests.push_back({platform::Services::Review().RequestReviewFlow(), nullptr});
}

void SDKChecker::Update() {
  // The loop header does not advance: erase already returns the next request, and the other paths
  // step on themselves.
  for (auto it = _requests.begin(); it != _requests.end();) {
    Request& r = *it;
    if (!r.flow) {
      if (!r.info || !r.info->IsDone()) {
        ++it;
        continue;
      }
      if (r.info->HasError()) {
        it = _requests.erase(it);  // refused: nothing to launch
        continue;
      }
      r.flow = platform::Services::Review().LaunchReviewFlow(r.info->Result());
    }
    if (r.flow && r.flow->IsDone()) {
      it = _requests.erase(it);
      continue;
    }
    ++it;
  }
}

void SDKChecker::OnApplicationPause(bool paused) {
  if (paused)
    platform::Services::Attribution().Pause();
  else
    platform::Services::Attribution().Resume();
}

}  // namespace game::services
