#pragma once
// The store's in-app review: ask for a review flow, then launch it with the token the store granted. Both
// steps complete on a later frame; the store alone decides whether a dialog is shown.
#include <memory>
#include <string>

#include "platform/services/async_operation.h"

namespace platform {

// The store's permission to show one review flow.
struct ReviewInfo {
  std::string token{};
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // Succeeds with a ReviewInfo, or fails (no store, quota used up...).
  virtual std::shared_ptr<AsyncResult<ReviewInfo>> RequestReviewFlow() = 0;
  // Completes when the flow is over, whatever the player did.
  virtual std::shared_ptr<AsyncOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace platform
