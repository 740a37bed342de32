/*
 * Sends HTTP requests through libcurl's multi interface without blocking the caller. Start
 * configures an easy handle and queues it; Poll moves the transfers forward, collects the finished
 * ones and completes their operations, so nothing advances unless Poll is called repeatedly.
 * Redirects are not left to curl: Poll asks PlanRedirect what to do and may send the next request
 * on the same handle. A request that cannot be sent is kept aside and reported by the next Poll,
 * not from inside Start.
 */
#include "platform/services/curl_http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/http.h"
#include "platform/services/http_redirect.h"

namespace platform {

namespace {

constexpr const char* kProtocols = "http,https";

// Curl holds pointers to this object and its error buffer, so it must stay at one address; the
// lists therefore store it by unique_ptr.
struct Transfer {
  std::shared_ptr<HttpOperation> op;
  HttpRequest current;  // the operation's request, or where its redirects led
  int redirects = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string response;
  size_t limit = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The handle goes before the header list it refers to. It must already be detached from the
    // multi handle, which is what Release is for.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // A reply of exactly `limit` bytes passes. With a limit of 1000 and 900 bytes held, a block of
  // 200 is refused whole, and `tooLarge` lets Poll name the real reason instead of curl's write
  // error.
  if (t->response.size() + bytes > t->limit) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->response.append(data, bytes);
  return bytes;
}

bool HasHeader(const HttpRequest& r, std::string_view name) {
  return std::any_of(r.headers.begin(), r.headers.end(), [name](const HttpHeader& h) {
    return h.name.size() == name.size() &&
           std::equal(h.name.begin(), h.name.end(), name.begin(), [](char a, char b) {
             // Header names compare without regard to case. The casts are needed because tolower
             // is undefined for negative char values.
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  });
}

// 0 means no limit to curl; longer limits are capped at about eleven days rather than overflow.
long Millis(float seconds) {
  // Written as a negated test so that NaN ends up here together with zero and negative values.
  if (!(seconds > 0)) return 0;
  return static_cast<long>(std::min(static_cast<double>(seconds) * 1000.0 + 0.5, 1e9));
}

}  // namespace

struct CurlHttpTransport::Impl {
  CurlHttpSettings settings;
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::vector<std::pair<std::shared_ptr<HttpOperation>, std::string>> startFailures;

  // Sets everything on the easy handle; the reason when something could not be set.
  std::string Configure(Transfer& t) {
    const HttpRequest& r = t.current;
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
      // After the first option that fails, the remaining calls are skipped and `ok` stays false.
      ok = ok && curl_easy_setopt(e, option, value) == CURLE_OK;
    };

    // Safety first: if these cannot be set, nothing is sent.
    set(CURLOPT_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ok) return "the HTTP client cannot restrict protocols or verify TLS peers";

    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_TIMEOUT_MS, RemainingMillis(t));
    // Curl takes this time in whole seconds, so it is rounded up: 1.2 s is 1200 ms, and (1200 +
    // 999) / 1000 gives 2.
    if (settings.minSpeedSeconds > 0 && settings.minSpeedBytesPerSecond > 0) {
      set(CURLOPT_LOW_SPEED_LIMIT, settings.minSpeedBytesPerSecond);
      set(CURLOPT_LOW_SPEED_TIME, std::max(1L, (Millis(settings.minSpeedSeconds) + 999) / 1000));
    }
    set(CURLOPT_CONNECTTIMEOUT_MS, Millis(settings.connectTimeoutSeconds));
    set(CURLOPT_ERRORBUFFER, t.error);
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_USERAGENT, "Tether");
    if (!settings.useSystemProxy) set(CURLOPT_PROXY, "");
    if (!settings.caBundlePath.empty()) set(CURLOPT_CAINFO, settings.caBundlePath.c_str());

    // A GET with a body takes the last branch. There the size is set before the body, because curl
    // uses it to know how many bytes to copy.
    if (r.method == "HEAD") {
      set(CURLOPT_NOBODY, 1L);
    } else if (r.method == "GET" && r.body.empty()) {
      set(CURLOPT_HTTPGET, 1L);
    } else {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      set(CURLOPT_COPYPOSTFIELDS, r.body.c_str());
      // Setting a body makes curl send a POST; this changes only the method word, for example to
      // PUT.
      if (r.method != "POST") set(CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }

    for (const HttpHeader& h : r.headers) {
      // "Name;" is curl's way to send a header with an empty value.
      std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
      // On failure curl returns null and leaves the old list intact, so `t.headers` is overwritten
      // only on success and the destructor can still free it.
      curl_slist* next = curl_slist_append(t.headers, line.c_str());
      if (!next) return "out of memory";
      t.headers = next;
    }
    // No waiting for "100 Continue" on larger bodies.
    if (!HasHeader(r, "Expect")) {
      curl_slist* next = curl_slist_append(t.headers, "Expect:");
      if (!next) return "out of memory";
      t.headers = next;
    }
    set(CURLOPT_HTTPHEADER, t.headers);
    if (!ok) return "the HTTP client rejected the request's options";
    return {};
  }

  void Release(Transfer& t) {
    // Only detaches the handle; it stays usable for a restart and is freed with its Transfer.
    if (t.easy) curl_multi_remove_handle(multi, t.easy);
  }

  // What is left of the request's time-out after the redirects so far; 0 when it has none.
  static long RemainingMillis(const Transfer& t) {
    const long total = Millis(t.current.timeoutSeconds);
    if (total == 0) return 0;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t.started);
    // With a 30 s time-out and 12 s spent, 18000 ms remain. Once the time is used up the result is
    // 1, because curl would read 0 as no limit.
    return std::max(1L, total - static_cast<long>(spent.count()));
  }

  // Sends the next request of a redirect on the same handle; the reason when it cannot.
  std::string Restart(Transfer& t, HttpRequest next) {
    // The handle is detached before its options change, and reset before the header list it
    // pointed to is freed. `started` is left alone, so the time-out covers the whole chain of
    // redirects.
    Release(t);
    curl_easy_reset(t.easy);
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
    t.response.clear();
    t.tooLarge = false;
    t.error[0] = '\0';
    t.current = std::move(next);
    ++t.redirects;
    // The redirect's request must pass CheckRequest before it is configured, and each later step
    // runs only if no error came up before it.
    std::string error = Http::CheckRequest(t.current);
    if (error.empty()) error = Configure(t);
    if (error.empty() && curl_multi_add_handle(multi, t.easy) != CURLM_OK)
      error = "the HTTP client could not queue the request";
    return error;
  }
};

namespace {
void GlobalInit() {
  // Curl's global set-up has to come before any handle is made; the flag keeps it to one run
  // however many transports exist.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

CurlHttpTransport::CurlHttpTransport(CurlHttpSettings settings) : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->settings = std::move(settings);
  impl_->multi = curl_multi_init();
  // The transport stays usable without the handle: Start then turns each request into a start
  // failure.
  if (!impl_->multi) Log::Error("HTTP: cannot create the libcurl multi handle; requests will fail");
}

CurlHttpTransport::~CurlHttpTransport() {
  // Handles are detached before the multi handle is cleaned up, and operations are failed only
  // after that, so their callbacks never run while curl is still working on a transfer.
  auto transfers = std::move(impl_->transfers);
  for (auto& t : transfers) impl_->Release(*t);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
  for (auto& t : transfers) t->op->FailWithoutReply("cancelled: the HTTP client shut down");
  auto startFailures = std::move(impl_->startFailures);
  for (auto& [op, error] : startFailures) op->FailWithoutReply(std::move(error));
}

void CurlHttpTransport::Start(std::shared_ptr<HttpOperation> operation) {
  // An operation that is already finished, for example aborted before it was sent, is ignored.
  if (!operation || operation->IsDone()) return;
  auto t = std::make_unique<Transfer>();
  t->op = std::move(operation);
  t->current = t->op->Request();
  t->limit = impl_->settings.maxResponseBytes;
  t->easy = impl_->multi ? curl_easy_init() : nullptr;
  std::string error = t->easy ? impl_->Configure(*t) : "the HTTP client could not start";
  if (error.empty() && curl_multi_add_handle(impl_->multi, t->easy) != CURLM_OK)
    error = "the HTTP client could not queue the request";
  if (!error.empty()) {
    Log::Error("HTTP: " + t->op->Request().method + " " + Http::RedactUrl(t->op->Request().url) +
               " not sent: " + error);
    // Reported from the next poll, like any other completion.
    impl_->startFailures.emplace_back(t->op, std::move(error));
    return;
  }
  impl_->transfers.push_back(std::move(t));
}

void CurlHttpTransport::Poll() {
  auto& transfers = impl_->transfers;
  // Aborted by the caller: drop quietly.
  std::erase_if(transfers, [this](const std::unique_ptr<Transfer>& t) {
    // Operations in this list are completed by Poll as it takes them out, so one found done here
    // was ended from outside.
    if (!t->op->IsDone()) return false;
    impl_->Release(*t);
    return true;
  });
  // The list is moved to a local first: a callback may start another request that fails at once,
  // and that one is added to the member for the next poll.
  auto startFailures = std::move(impl_->startFailures);
  impl_->startFailures.clear();
  for (auto& [op, error] : startFailures) op->FailWithoutReply(std::move(error));
  if (transfers.empty()) return;

  int running = 0;
  CURLMcode mc = curl_multi_perform(impl_->multi, &running);

  // Completions run after the list is settled: a callback may start another request.
  std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [easy = msg->easy_handle](const auto& t) { return t->easy == easy; });
    if (it == transfers.end()) continue;
    // Copied before Release, because removing the handle invalidates the message curl returned.
    const CURLcode result = msg->data.result;
    impl_->Release(**it);
    finished.emplace_back(std::move(*it), result);
    transfers.erase(it);
  }
  // When the multi handle itself fails, all remaining transfers end with it. The result code
  // stored here only marks them as failed; the message below is made from `mc`.
  if (mc != CURLM_OK) {
    for (auto& t : transfers) {
      impl_->Release(*t);
      finished.emplace_back(std::move(t), CURLE_FAILED_INIT);
    }
    transfers.clear();
  }

  for (auto& [t, result] : finished) {
    const HttpRequest& r = t->current;
    std::string error;
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      char* location = nullptr;
      // Curl gives the absolute target it would have followed, or null without a redirect. The
      // string belongs to the handle, so it is used before Restart resets it.
      curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
      RedirectPlan plan = PlanRedirect(r, static_cast<int>(status), location ? location : "", t->redirects,
                                       std::max(impl_->settings.maxRedirects, 0));
      if (plan.action == RedirectPlan::Action::Deliver) {
        t->op->FinishWithReply(static_cast<int>(status), std::move(t->response));
        continue;
      }
      if (plan.action == RedirectPlan::Action::Follow) {
        error = impl_->Restart(*t, std::move(plan.next));
        if (error.empty()) {
          // The operation stays open and the transfer returns to the list; the next Poll sends the
          // new request.
          transfers.push_back(std::move(t));
          continue;
        }
      } else {
        error = std::move(plan.error);
      }
      Log::Warning("HTTP: " + r.method + " " + Http::RedactUrl(t->op->Request().url) + " failed: " + error);
      t->op->FailWithoutReply(std::move(error));
      continue;
    }
    // The most telling reason comes first: the size limit, then a failure of the multi handle,
    // then curl's detailed text, and its general text for the code when the buffer is empty.
    if (t->tooLarge)
      error = "reply larger than " + std::to_string(t->limit) + " bytes";
    else if (mc != CURLM_OK)
      error = std::string("HTTP client failure: ") + curl_multi_strerror(mc);
    else
      error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(result));
    Log::Warning("HTTP: " + r.method + " " + Http::RedactUrl(r.url) + " failed: " + error);
    t->op->FailWithoutReply(std::move(error));
  }
}

size_t CurlHttpTransport::ActiveCount() const {
  // Start failures count as active because their operations have not been completed yet.
  return impl_->transfers.size() + impl_->startFailures.size();
}

}  // namespace platform
