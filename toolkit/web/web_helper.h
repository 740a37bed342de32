#pragma once
// One HTTP request with a JSON body, run as a routine on a component of the caller's choice:
//
//   platform::Routines::Start(*this, WebHelper::HttpRequest(url, "PUT", body, auth, onSuccess, onFail));
//
// Exactly one callback runs, once, from a later frame (never inside the call): onSuccess for a 2xx reply,
// onFail for anything else (no connection, a request the client refused, any other status, or the host
// going away before the reply, when the request is dropped). Nothing is called back while the engine shuts
// down: the objects a callback would reach are being freed. A missing callback is skipped; pass an empty
// callback of the form's type (WebHelper::OnText{}) rather than nullptr.
#include <functional>
#include <string>

#include "platform/core/routine.h"
#include "platform/services/http_operation.h"

namespace toolkit::web {

struct WebRequestOptions {
  float timeoutSeconds = 60;  // the HTTP client's default; 0: none
  platform::HttpRedirects redirects = platform::HttpRedirects::Follow;
};

class WebHelper {
 public:
  // The reply as the HTTP client gives it: status, body bytes, and the reason when there was no reply.
  using OnResponse = std::function<void(const platform::HttpOperation&)>;
  // The reply's body as text; empty when there was none.
  using OnText = std::function<void(const std::string&)>;

  // Sends `bodyJsonString` raw with "Content-Type" and "Accept" set to "application/json", and
  // "Authorization" set to `authorization` unless that is empty.
  static platform::Routine HttpRequest(std::string url, std::string method, std::string bodyJsonString,
                                       std::string authorization, OnResponse onSuccess, OnResponse onFail,
                                       WebRequestOptions options = {});
  static platform::Routine HttpRequest(std::string url, std::string method, std::string bodyJsonString,
                                       std::string authorization, OnText onSuccess, OnText onFail,
                                       WebRequestOptions options = {});

  static bool IsSuccess(const platform::HttpOperation& op) {
    return !op.HasError() && op.StatusCode() >= 200 && op.StatusCode() < 300;
  }
};

}  // namespace toolkit::web
