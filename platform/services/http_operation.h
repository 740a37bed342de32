#pragma once
// An HTTP request in flight, returned by Http::Send. Poll IsDone() once per frame or add a completion
// callback. Done means one of: a reply arrived (any status), or there was none (rejected request, no
// connection, timed out, aborted). Error() is set for no reply and for a reply with status 400 or above.
#include <memory>
#include <string>

#include "platform/services/async_operation.h"
#include "platform/services/http_request.h"

namespace platform {

class HttpOperation : public AsyncOperation {
 public:
  explicit HttpOperation(HttpRequest request) : request_(std::move(request)) {}

  const HttpRequest& Request() const { return request_; }
  // The reply's status; 0 until one arrived, and when none did.
  int StatusCode() const { return statusCode_; }
  // The reply's whole body, also for error statuses.
  const std::string& Body() const { return body_; }
  bool IsNetworkError() const { return IsDone() && statusCode_ == 0; }
  bool IsHttpError() const { return statusCode_ >= 400; }

  // Done at once with the error "aborted"; the transport drops the transfer on its next poll.
  void Abort() { FailWithoutReply("aborted"); }

  // For transports.
  void FinishWithReply(int statusCode, std::string body);
  void FailWithoutReply(std::string error);

 private:
  HttpRequest request_;
  int statusCode_ = 0;
  std::string body_;
};

}  // namespace platform
