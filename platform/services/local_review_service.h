#pragma once
// Desktop stand-in for the store's in-app review: grants a review flow one frame after it is asked for,
// "shows" it (nothing appears) and reports it finished a frame later. Every step is recorded.
#include <memory>

#include "platform/services/review_service.h"
#include "platform/services/service_recorder.h"

namespace platform {

struct LocalReviewSettings {
  bool granted = true;  // false: every request fails, as on a device without the store
  int frames = 1;       // frames until each step completes (at least 1)
};

class LocalReviewService : public ReviewService {
 public:
  explicit LocalReviewService(std::shared_ptr<ServiceRecorder> recorder, LocalReviewSettings settings = {});

  std::shared_ptr<AsyncResult<ReviewInfo>> RequestReviewFlow() override;
  std::shared_ptr<AsyncOperation> LaunchReviewFlow(const ReviewInfo& info) override;

 private:
  struct State;
  std::shared_ptr<ServiceRecorder> recorder_;
  LocalReviewSettings settings_;
  // Shared with pending completions, which may outlive this adapter.
  std::shared_ptr<State> state_;
};

}  // namespace platform
