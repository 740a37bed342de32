/*
 * Sends one JSON request from a coroutine, waits for the reply and hands it to one of two
 * callbacks. The overload with text callbacks wraps them in reply callbacks and awaits the other
 * overload, so sending and choosing the callback are written once. A guard object in the coroutine
 * frame covers the wait: if the frame is destroyed before the reply arrives, the guard's
 * destructor drops the request and reports the failure.
 */
#include "toolkit/web/web_helper.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/http.h"

namespace toolkit::web {

namespace {

// Lives in the routine's frame: when the frame goes before the reply was handed on (its host was destroyed
// or deactivated), the request is dropped and onFail still runs once.
struct FailIfAbandoned {
  std::shared_ptr<platform::HttpOperation> op;
  const WebHelper::OnResponse* onFail = nullptr;
  bool armed = true;

  ~FailIfAbandoned() {
    if (!armed) return;
    // Tested before the operation is touched: without an engine, or during its shutdown, neither
    // the abort nor the callback happens.
    platform::Engine* engine = platform::Engine::TryGet();
    if (!engine || engine->IsShuttingDown()) return;
    op->Abort();
    if (!*onFail) return;
    // An exception that left this destructor would end the program, so both handlers log it and go
    // no further.
    try {
      (*onFail)(*op);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("Web request: a failure callback threw: ") + e.what());
    } catch (...) {
      platform::Log::Error("Web request: a failure callback threw");
    }
  }
};

}  // namespace

platform::Routine WebHelper::HttpRequest(std::string url, std::string method, std::string bodyJsonString,
                                         std::string authorization, OnResponse onSuccess, OnResponse onFail,
                                         WebRequestOptions options) {
  platform::HttpRequest request{.method = std::move(method),
                                .url = std::move(url),
                                .body = std::move(bodyJsonString),
                                .timeoutSeconds = options.timeoutSeconds,
                                .redirects = options.redirects};
  request.Header("Content-Type", "application/json").Header("Accept", "application/json");
  if (!authorization.empty()) request.Header("Authorization", std::move(authorization));
  // The guard points at the by-value parameter onFail. Parameters outlive the locals of a
  // coroutine frame, so the pointer still holds when the guard is destroyed.
  FailIfAbandoned guard{platform::Http::Send(std::move(request)), &onFail};
  co_await guard.op;
  // Disarmed before the callback runs: if that callback throws, the frame unwinds, and an armed
  // guard would call onFail as a second callback.
  guard.armed = false;
  const OnResponse& callback = IsSuccess(*guard.op) ? onSuccess : onFail;
  if (callback) callback(*guard.op);
}

platform::Routine WebHelper::HttpRequest(std::string url, std::string method, std::string bodyJsonString,
                                         std::string authorization, OnText onSuccess, OnText onFail,
                                         WebRequestOptions options) {
  // The nested frame ends before this one, so the references stay good for its callbacks.
  co_await HttpRequest(std::move(url), std::move(method), std::move(bodyJsonString), std::move(authorization),
                       OnResponse([&onSuccess](const platform::HttpOperation& op) {
                         if (onSuccess) onSuccess(op.Body());
                       }),
                       OnResponse([&onFail](const platform::HttpOperation& op) {
                         if (onFail) onFail(op.Body());
                       }),
                       options);
}

}  // namespace toolkit::web
