#pragma once
// An HTTP transport that never touches the network, for tests: it keeps every request it receives and
// answers it from a later frame's poll, with a reply given by hand (Respond) or by a handler.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/http_transport.h"

namespace platform {

class MemoryHttpTransport : public HttpTransport {
 public:
  struct Reply {
    int status = 200;
    std::string body{};
    std::string networkError{};  // set: no reply at all, the request fails with this text
  };
  // Called from Poll() for requests not answered by hand.
  using Handler = std::function<Reply(const HttpRequest&)>;

  MemoryHttpTransport() = default;
  explicit MemoryHttpTransport(Handler handler) : handler_(std::move(handler)) {}
  // Requests still waiting fail with "cancelled".
  ~MemoryHttpTransport() override;

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  // Answers request `index` of Received() on the next poll that may answer it. False if there is no such
  // request or it is already done.
  bool Respond(size_t index, Reply reply);

  void Start(std::shared_ptr<HttpOperation> operation) override;
  void Poll() override;
  size_t ActiveCount() const override;

  // Every request received, oldest first, answered or not.
  const std::vector<std::shared_ptr<HttpOperation>>& Received() const { return received_; }
  int PollCount() const { return pollCount_; }

 private:
  struct Waiting {
    std::shared_ptr<HttpOperation> op;
    uint64_t startFrame;
    std::optional<Reply> reply;
  };
  Handler handler_;
  std::vector<std::shared_ptr<HttpOperation>> received_;
  std::vector<Waiting> waiting_;
  int pollCount_ = 0;
};

}  // namespace platform
