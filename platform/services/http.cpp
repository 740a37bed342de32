/*
 * Checks a request, hands it to the installed transport and remembers it until it is done. Send()
 * runs CheckRequest() first, so a request that fails the check comes back already finished and
 * does not reach the transport. Poll() advances the transport and then forgets finished requests,
 * while AbandonInFlight() ends those sent under one engine. Transport and request list sit in one
 * process-wide state without a lock, so calls from several threads at once would race.
 */
#include "platform/services/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/curl_http_transport.h"
#include "platform/services/http_service.h"

namespace platform {

namespace {

struct HttpState {
  std::shared_ptr<HttpTransport> transport;
  struct Sent {
    // Weak, so the list does not keep an operation alive; Poll() erases entries whose operation is
    // gone.
    std::weak_ptr<HttpOperation> op;
    // Compared by address in AbandonInFlight() and not dereferenced.
    const Engine* engine;
  };
  std::vector<Sent> inFlight;
};
// Never destroyed: a transport torn down after main() would run completion callbacks into freed code.
HttpState& State() {
  static HttpState* state = new HttpState;
  return *state;
}

// RFC 9110 token characters, for methods and header names.
bool IsToken(std::string_view s) {
  // all_of() is true for an empty range, so an empty name needs its own refusal.
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
  });
}

// RFC 3986: a letter, then letters, digits, '+', '-' or '.'.
bool IsScheme(std::string_view s) {
  if (s.empty() || s.size() > 32 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.';
  });
}

bool HasControlOrSpace(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7f;
  });
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Owns the parser handle, which is null when memory ran out; Parse() checks that before use. Pass
// it by reference: a copy would free the same handle twice.
struct UrlHandle {
  CURLU* h = curl_url();
  ~UrlHandle() { curl_url_cleanup(h); }
  std::string Get(CURLUPart part, unsigned int flags = 0) const {
    char* value = nullptr;
    // A part the URL lacks gives an empty string, the same as an error.
    if (curl_url_get(h, part, &value, flags) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
  }
};

// Parses any scheme, so that the message can name the one refused.
bool Parse(std::string_view url, UrlHandle& handle, std::string& error) {
  if (!handle.h) {
    error = "out of memory";
    return false;
  }
  if (url.find("://") == std::string_view::npos) {
    error = "URL has no scheme; only http:// and https:// URLs are allowed";
    return false;
  }
  if (HasControlOrSpace(url)) {
    error = "URL contains spaces or control characters";
    return false;
  }
  // The view need not end in NUL, hence the string copy. An embedded NUL, which would cut the URL
  // short here, was refused above as a control character.
  CURLUcode rc = curl_url_set(handle.h, CURLUPART_URL, std::string(url).c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    error = std::string("malformed URL (") + curl_url_strerror(rc) + ")";
    return false;
  }
  return true;
}

}  // namespace

std::string Http::CheckRequest(const HttpRequest& request) {
  if (request.url.empty()) return "no URL";
  // The scheme is judged before the rest is parsed, so a refused scheme is named as such.
  const size_t schemeEnd = request.url.find("://");
  const std::string scheme = schemeEnd == std::string::npos
                                 ? std::string()
                                 : Lower(std::string_view(request.url).substr(0, schemeEnd));
  if (!IsScheme(scheme)) return "URL has no scheme; only http:// and https:// URLs are allowed";
  if (scheme != "http" && scheme != "https")
    return "only http:// and https:// URLs are allowed, not '" + scheme + "://'";
  UrlHandle url;
  std::string error;
  if (!Parse(request.url, url, error)) return error;
  if (url.Get(CURLUPART_HOST).empty()) return "URL has no host";
  if (!IsToken(request.method)) return "invalid HTTP method";
  for (size_t i = 0; i < request.headers.size(); ++i) {
    const HttpHeader& h = request.headers[i];
    // The value is not quoted back: it may be a secret.
    if (!IsToken(h.name)) return "header " + std::to_string(i) + " has an invalid name";
    // The explicit length 3 keeps the NUL in the search set. A line break in a value would end the
    // header early and start another line.
    if (h.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      return "header '" + h.name + "' has a line break or NUL in its value";
  }
  // Written as a negated >= so that NaN fails too; isfinite() then catches infinity.
  if (!(request.timeoutSeconds >= 0) || !std::isfinite(request.timeoutSeconds))
    return "timeout must be a finite number of seconds, zero or more";
  return {};
}

std::string Http::RedactUrl(std::string_view url) {
  UrlHandle handle;
  std::string error;
  if (!Parse(url, handle, error)) return "<unreadable URL>";
  std::string out = Lower(handle.Get(CURLUPART_SCHEME)) + "://" + Lower(handle.Get(CURLUPART_HOST));
  std::string port = handle.Get(CURLUPART_PORT);
  if (!port.empty()) out += ":" + port;
  std::string path = handle.Get(CURLUPART_PATH);
  out += path.empty() ? "/" : path;
  return out;
}

std::string Http::Origin(std::string_view url) {
  UrlHandle handle;
  std::string error;
  if (!Parse(url, handle, error)) return {};
  const std::string host = Lower(handle.Get(CURLUPART_HOST));
  if (host.empty()) return {};
  return Lower(handle.Get(CURLUPART_SCHEME)) + "://" + host + ":" +
         handle.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

// Judges the text of the host without a name lookup; an unreadable URL counts as not loopback.
bool Http::IsLoopback(std::string_view url) {
  UrlHandle handle;
  std::string error;
  if (!Parse(url, handle, error)) return false;
  const std::string host = Lower(handle.Get(CURLUPART_HOST));
  if (host == "localhost" || host == "[::1]") return true;
  // 127.a.b.c: curl's parser writes other spellings of an IPv4 address (127.1, hex) in this form.
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  size_t at = 0;
  // <= lets the loop see the empty part after a trailing dot, so "127.0.0.1." is refused.
  while (at <= host.size()) {
    size_t end = host.find('.', at);
    if (end == std::string::npos) end = host.size();
    const std::string_view part = std::string_view(host).substr(at, end - at);
    // The order matters: the length and digit tests come before std::stoi, which throws on text
    // that is not a number or is out of range.
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(part)) > 255)
      return false;
    ++parts;
    at = end + 1;
  }
  return parts == 4;
}

std::shared_ptr<HttpOperation> Http::Send(HttpRequest request) {
  auto op = std::make_shared<HttpOperation>(std::move(request));
  // `request` was moved from above, so everything below reads the operation's own copy.
  const HttpRequest& r = op->Request();
  std::string reason = CheckRequest(r);
  Engine* engine = Engine::TryGet();
  if (reason.empty() && !engine) reason = "no running engine to drive the request";
  if (!reason.empty()) {
    // A method that failed the token check is replaced by "request", so odd bytes in it stay out
    // of the log.
    Log::Error("HTTP: " + (IsToken(r.method) ? r.method : std::string("request")) + " " + RedactUrl(r.url) +
               " not sent: " + reason);
    op->FailWithoutReply(std::move(reason));
    return op;
  }
  // Called for its effect: HttpService on this engine is what polls the transport each frame.
  engine->Service<HttpService>();
  State().inFlight.push_back({op, engine});
  Transport().Start(op);
  return op;
}

// The reference holds while this transport stays installed; SetTransport() may lead to its
// destruction.
HttpTransport& Http::Transport() {
  auto& s = State();
  if (!s.transport) s.transport = std::make_shared<CurlHttpTransport>();
  return *s.transport;
}

std::shared_ptr<HttpTransport> Http::SetTransport(std::shared_ptr<HttpTransport> transport) {
  auto previous = std::move(State().transport);
  State().transport = std::move(transport);
  return previous;
}

void Http::Poll() {
  // Copied: a completion callback may swap the transport while it polls.
  if (auto transport = State().transport) transport->Poll();
  // Runs after the poll, so requests completed in this frame leave the list at once.
  std::erase_if(State().inFlight, [](const HttpState::Sent& sent) {
    auto op = sent.op.lock();
    return !op || op->IsDone();
  });
}

// Works in two passes: entries first leave the list, with live operations held by strong pointers,
// and are then abandoned. Abandon() therefore runs when the list is no longer being walked.
void Http::AbandonInFlight(const Engine& engine, const std::string& reason) {
  std::vector<std::shared_ptr<HttpOperation>> abandoned;
  std::erase_if(State().inFlight, [&](const HttpState::Sent& sent) {
    if (sent.engine != &engine) return false;
    if (auto op = sent.op.lock()) abandoned.push_back(std::move(op));
    return true;
  });
  for (auto& op : abandoned) op->Abandon(reason);
}

}  // namespace platform
