#pragma once
// What moves HTTP requests: libcurl in the game, an in-memory stand-in in tests.
#include <cstddef>
#include <memory>

#include "platform/services/http_operation.h"

namespace platform {

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Takes a request that passed Http's checks. It completes from a later Poll(), never inside Start().
  virtual void Start(std::shared_ptr<HttpOperation> operation) = 0;
  // Advances every transfer without blocking and completes the finished ones; once per frame. Drops
  // transfers whose operation was aborted.
  virtual void Poll() = 0;
  // Requests started and not yet completed.
  virtual size_t ActiveCount() const = 0;
};

}  // namespace platform
