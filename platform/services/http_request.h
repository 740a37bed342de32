#pragma once
// One HTTP request as the caller describes it. Only http:// and https:// URLs are sent.
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpHeader {
  std::string name{};
  std::string value{};  // may be a secret (Authorization): never logged
};

struct HttpRequest {
  std::string method = "GET";
  std::string url{};
  std::vector<HttpHeader> headers{};  // sent in this order
  std::string body{};                 // sent raw; empty: none (GET, HEAD) or an empty body
  float timeoutSeconds = 60;          // whole transfer; 0: no limit

  HttpRequest& Header(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
  }
};

}  // namespace platform
