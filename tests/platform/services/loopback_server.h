#pragma once
// A tiny HTTP server on 127.0.0.1 (never any other address) for tests of the real transport. It serves
// connections one at a time on a thread, answers each with what the responder returns (an empty answer:
// hold the connection open without replying; with `holdOpenAfterReply`, the answer is sent and the
// connection then held, a stalled transfer) and gives up after a few seconds whatever happens.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

class LoopbackServer {
 public:
  using Responder = std::function<std::string(const std::string& request)>;

  explicit LoopbackServer(Responder responder, bool holdOpenAfterReply = false)
      : responder_(std::move(responder)), holdOpenAfterReply_(holdOpenAfterReply) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // A port on 127.0.0.1 that nothing listens on: connecting is refused at once.
  static int ClosedPort() {
    LoopbackServer probe([](const std::string&) { return std::string(); });
    probe.stop_ = true;
    return probe.Port();
  }

 private:
  static constexpr auto kLifetime = std::chrono::seconds(10);

  bool Expired() const { return stop_ || std::chrono::steady_clock::now() > started_ + kLifetime; }

  void Run() {
    while (!Expired()) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      Serve(client);
      ::close(client);
    }
  }

  void Serve(int client) {
    std::string request;
    char buffer[4096];
    size_t wanted = std::string::npos;
    while (!Expired() && request.size() < wanted) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
      size_t end = request.find("\r\n\r\n");
      if (end != std::string::npos && wanted == std::string::npos) {
        size_t length = 0;
        size_t at = request.find("Content-Length: ");
        if (at != std::string::npos && at < end)
          length = std::strtoul(request.c_str() + at + 16, nullptr, 10);
        wanted = end + 4 + length;
      }
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    std::string reply = responder_(request);
    for (size_t sent = 0; sent < reply.size();) {
      ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
    if (reply.empty() || holdOpenAfterReply_) {
      // Wait until the client gives up (or the server stops).
      while (!Expired()) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) return;
      }
    }
  }

  Responder responder_;
  bool holdOpenAfterReply_ = false;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

inline std::string HttpReply(int status, const std::string& reason, const std::string& body,
                             const std::string& extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
         "\r\n" + body;
}

}  // namespace platform::testing
