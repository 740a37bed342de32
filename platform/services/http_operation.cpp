/*
 * Ends an operation with or without a reply; the first ending wins and later ones are ignored.
 */
#include "platform/services/http_operation.h"

#include <utility>

namespace platform {

void HttpOperation::FinishWithReply(int statusCode, std::string body) {
  if (IsDone()) return;
  if (statusCode <= 0) {
    FailWithoutReply("reply without a status");
    return;
  }
  // Stored before Finish(), so the reply is in place when the operation ends.
  statusCode_ = statusCode;
  body_ = std::move(body);
  Finish(statusCode >= 400 ? "HTTP " + std::to_string(statusCode) : std::string());
}

void HttpOperation::FailWithoutReply(std::string error) {
  if (IsDone()) return;
  statusCode_ = 0;
  Fail(std::move(error));
}

}  // namespace platform
