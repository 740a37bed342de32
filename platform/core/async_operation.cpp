#include "platform/core/async_operation.h"

namespace platform {

void AsyncOperation::OnCompleted(Callback callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Fail(std::string error) {
  if (error.empty()) error = "operation failed";
  Finish(std::move(error));
}

void AsyncOperation::Abandon(std::string error) {
  callbacks_.clear();
  Fail(std::move(error));
}

bool AsyncOperation::Finish(std::string error) {
  if (done_) return false;
  done_ = true;
  error_ = std::move(error);
  // A callback may add another callback (which then runs at once) or drop the last owner of this
  // operation's owner; the list is moved out first so neither disturbs the loop.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) callback(*this);
  return true;
}

}  // namespace platform
