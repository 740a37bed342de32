#pragma once
// The game's HTTP client. Send() checks the request and hands it to the transport (libcurl unless a test
// set another); the transport is polled at the start of every frame by HttpService.
//
// Only http:// and https:// URLs are accepted, TLS peers are always verified, and header values and URL
// credentials never reach the log.
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/http_operation.h"
#include "platform/services/http_transport.h"

namespace platform {

class Engine;

class Http {
 public:
  // Always returns an operation. A request that cannot be sent (bad URL or scheme, bad method or header,
  // no running engine) is done at once with the reason in Error().
  static std::shared_ptr<HttpOperation> Send(HttpRequest request);

  static HttpTransport& Transport();
  // Installs `transport` (nullptr: a fresh libcurl transport on next use) and returns the previous one.
  // Requests in flight stay with the previous one, and fail if it is destroyed.
  static std::shared_ptr<HttpTransport> SetTransport(std::shared_ptr<HttpTransport> transport);
  // Polls the transport if one was created; HttpService calls this once per frame.
  static void Poll();
  // Every request sent under `engine` and not done becomes done with `reason`, without running its
  // callbacks. Called when that engine goes away.
  static void AbandonInFlight(const Engine& engine, const std::string& reason);

  // Why `request` cannot be sent; empty when it can.
  static std::string CheckRequest(const HttpRequest& request);
  // The URL fit for a log: scheme, host, port and path; no credentials, query or fragment.
  static std::string RedactUrl(std::string_view url);
  // "scheme://host:port" in lower case with the scheme's default port filled in; empty when `url` cannot
  // be read. Two URLs of one origin may share credentials; of two origins, never.
  static std::string Origin(std::string_view url);
  // True when `url` names this machine by a loopback address: "localhost", 127.0.0.0/8 or ::1.
  static bool IsLoopback(std::string_view url);
};

}  // namespace platform
