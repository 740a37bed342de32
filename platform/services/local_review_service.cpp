/*
 * Plays both steps of an in-app review locally: a request is granted a numbered token, and a
 * launch uses that token up. Both methods record the call, take the scheduler from the running
 * engine and return an operation that a callback finishes after the configured number of frames.
 * The token set in the shared state ties the steps together, so a launch succeeds only with a
 * token from an earlier granted request.
 */
#include "platform/services/local_review_service.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/async_operation_service.h"

namespace platform {

struct LocalReviewService::State {
  int nextToken = 1;
  std::set<std::string> granted;  // tokens handed out and not yet used
};

namespace {
// The completion needs frames to run on; without an engine the operation fails at once instead of hanging.
AsyncOperationService* Scheduler(AsyncOperation& op) {
  // A null result means `op` has already failed, so callers hand it back without scheduling
  // anything.
  if (Engine* engine = Engine::TryGet()) return &engine->Service<AsyncOperationService>();
  Log::Error("Review: no running engine to complete the request on a later frame");
  op.Fail("no running engine");
  return nullptr;
}
}  // namespace

// A null recorder is replaced by a log-only one, so the methods use recorder_ without a check.
LocalReviewService::LocalReviewService(std::shared_ptr<ServiceRecorder> recorder,
                                       LocalReviewSettings settings)
    : recorder_(recorder ? std::move(recorder) : std::make_shared<ServiceRecorder>()),
      settings_(settings),
      state_(std::make_shared<State>()) {}

std::shared_ptr<AsyncResult<ReviewInfo>> LocalReviewService::RequestReviewFlow() {
  auto op = std::make_shared<AsyncResult<ReviewInfo>>();
  recorder_->Record("review", "requestReviewFlow", "Review: review flow requested",
                    nlohmann::ordered_json::object());
  AsyncOperationService* scheduler = Scheduler(*op);
  if (!scheduler) return op;
  scheduler->Schedule(
      [op, recorder = recorder_, state = state_, granted = settings_.granted] {
        if (!granted) {
          recorder->Record("review", "reviewFlowRefused", "Review: review flow not available",
                           nlohmann::ordered_json::object());
          op->Fail("in-app review is not available");
          return;
        }
        // The counter only grows, so grants from one service differ: local-review-1, then
        // local-review-2.
        std::string token = "local-review-" + std::to_string(state->nextToken++);
        state->granted.insert(token);
        recorder->Record("review", "reviewFlowGranted", "Review: review flow granted", {{"token", token}});
        op->Complete(ReviewInfo{std::move(token)});
      },
      settings_.frames);
  return op;
}

std::shared_ptr<AsyncOperation> LocalReviewService::LaunchReviewFlow(const ReviewInfo& info) {
  auto op = std::make_shared<AsyncOperation>();
  recorder_->Record("review", "launchReviewFlow", "Review: review flow launched", {{"token", info.token}});
  AsyncOperationService* scheduler = Scheduler(*op);
  // Leaving before the lookup keeps the token unspent when there is no engine.
  if (!scheduler) return op;
  // A token is good for one flow, as with the store.
  const bool known = state_->granted.erase(info.token) > 0;
  // The token was judged at the call, not in the callback: of two launches with one token in the
  // same frame, the first finishes and the second fails.
  scheduler->Schedule(
      [op, recorder = recorder_, known] {
        if (!known) {
          recorder->Warn("Review: review flow launched with a token that was not granted");
          op->Fail("review token was not granted");
          return;
        }
        recorder->Record("review", "reviewFlowFinished", "Review: review flow finished",
                         nlohmann::ordered_json::object());
        op->Complete();
      },
      settings_.frames);
  return op;
}

}  // namespace platform
