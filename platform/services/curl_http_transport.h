#pragma once
// HTTP over libcurl's multi interface: transfers advance without blocking, one Poll() per frame. Speaks
// http and https only, also across redirects, and always verifies TLS peers. Redirects are followed here,
// not by curl, by the rules of PlanRedirect (no caller headers to another origin, no https -> http).
#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/http_transport.h"

namespace platform {

struct CurlHttpSettings {
  int maxRedirects = 5;
  size_t maxResponseBytes = size_t{32} << 20;  // a longer reply fails rather than eat memory
  float connectTimeoutSeconds = 15;
  bool useSystemProxy = true;  // false: connect directly, ignoring http_proxy and friends
  std::string caBundlePath{};  // empty: the system's certificate store
  // A transfer slower than this many bytes a second for minSpeedSeconds in a row is ended ("too slow"), so a
  // stalled server cannot hold a request with no time-out forever. 0 seconds: no such limit.
  long minSpeedBytesPerSecond = 1;
  float minSpeedSeconds = 30;
};

class CurlHttpTransport : public HttpTransport {
 public:
  explicit CurlHttpTransport(CurlHttpSettings settings = {});
  // Transfers still in flight fail with "cancelled".
  ~CurlHttpTransport() override;
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

  void Start(std::shared_ptr<HttpOperation> operation) override;
  void Poll() override;
  size_t ActiveCount() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
