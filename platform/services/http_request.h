#pragma once
// One HTTP request as the caller describes it. Only http:// and https:// URLs are sent.
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Which redirects the client follows. Across origins (scheme, host or port) the caller's headers stay behind,
// except the few that describe the content (Accept, Accept-Language, Content-Language, Content-Type); a
// redirect from https to http is always refused.
enum class HttpRedirects {
  Follow,          // any http or https location
  SameOriginOnly,  // a redirect to another origin ends the request with the 3xx reply itself
  Never,           // every 3xx reply is the result
};

struct HttpHeader {
  std::string name{};
  std::string value{};  // may be a secret (Authorization): never logged
};

struct HttpRequest {
  std::string method = "GET";
  std::string url{};
  std::vector<HttpHeader> headers{};  // sent in this order
  std::string body{};                 // sent raw; empty: none (GET, HEAD) or an empty body
  float timeoutSeconds = 60;          // whole transfer, redirects included; 0: no limit
  HttpRedirects redirects = HttpRedirects::Follow;

  HttpRequest& Header(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
  }
};

}  // namespace platform
