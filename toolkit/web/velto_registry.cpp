/*
 * Logs in to a registry with an HTTP PUT that carries the name and password both as a JSON body
 * and as a Basic header. Auth builds the URL, checks the input and writes the body before anything
 * is sent; a refusal skips the request and reaches the fail callback with an operation that has no
 * reply. Each routine runs on its own persistent host object, told to go just before the callback
 * runs. Without a running engine there is no host, so that failure is reported inside the call
 * itself.
 */
#include "toolkit/web/velto_registry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/services/http.h"
#include "platform/services/text_encoding.h"
#include "toolkit/timing/temp_behaviour.h"

namespace toolkit::web {

namespace {

using platform::HttpOperation;
using toolkit::timing::TempBehaviour;

// With its default error handler dump() throws on invalid UTF-8, so it serves purely as a test and
// its text is dropped.
bool IsValidUtf8(std::string_view s) {
  try {
    (void)nlohmann::json(std::string(s)).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// A refusal is reported like any failure: from a later frame, with no reply.
platform::Routine ReportRefusal(std::shared_ptr<HttpOperation> op, WebHelper::OnResponse onFail,
                                platform::Ref<TempBehaviour> host) {
  co_await op;
  // Destruction is deferred to the end of the frame, so this routine still goes on to the
  // callback.
  if (TempBehaviour* h = host.Get()) h->Destroy();
  if (onFail) onFail(*op);
}

}  // namespace

bool VeltoRegistry::LoginRequest::ToJson(std::string& out) const {
  nlohmann::ordered_json body;
  body["name"] = name;
  body["password"] = password;
  try {
    out = body.dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

std::string VeltoRegistry::MakeBasicAuthHeader(const std::string& login, const std::string& password) {
  return "Basic " + platform::Base64Encode(login + ":" + password);
}

// A base ending in "/npm//" loses both slashes and continues as "/npm/-/user/org.couchdb.user:",
// followed by the login escaped as a single path segment.
std::string VeltoRegistry::LoginUrl(std::string_view registryUrl, std::string_view login) {
  while (!registryUrl.empty() && registryUrl.back() == '/') registryUrl.remove_suffix(1);
  return std::string(registryUrl) + "/-/user/org.couchdb.user:" + platform::PercentEncodePathSegment(login);
}

// Answers the reason not to send, or an empty string when there is none.
std::string VeltoRegistry::CheckLogin(std::string_view registryUrl, std::string_view login,
                                      std::string_view password) {
  // Basic credentials are split at the first ':', so login "a:b" with password "c" would be read
  // as login "a" and password "b:c".
  if (login.find(':') != std::string_view::npos)
    return "a login containing ':' cannot be sent with Basic authentication";
  if (!IsValidUtf8(login) || !IsValidUtf8(password)) return "the login and password must be UTF-8 text";
  const std::string origin = platform::Http::Origin(registryUrl);
  if (origin.rfind("http://", 0) == 0 && !platform::Http::IsLoopback(registryUrl))
    return "credentials go over plain http only to a loopback address; use https";
  return {};
}

void VeltoRegistry::Auth(const std::string& registryUrl, const std::string& login,
                         const std::string& password, WebHelper::OnText onSuccess, WebHelper::OnText onFail,
                         WebRequestOptions options) {
  // The explicit OnResponse wrappers select the overload below, which does the work; only the body
  // text is passed on.
  Auth(registryUrl, login, password,
       WebHelper::OnResponse([onSuccess = std::move(onSuccess)](const HttpOperation& op) {
         if (onSuccess) onSuccess(op.Body());
       }),
       WebHelper::OnResponse([onFail = std::move(onFail)](const HttpOperation& op) {
         if (onFail) onFail(op.Body());
       }),
       options);
}

void VeltoRegistry::Auth(const std::string& registryUrl, const std::string& login,
                         const std::string& password, WebHelper::OnResponse onSuccess,
                         WebHelper::OnResponse onFail, WebRequestOptions options) {
  const std::string url = LoginUrl(registryUrl, login);
  std::string refusal = CheckLogin(registryUrl, login, password);
  std::string body;
  if (refusal.empty() && !LoginRequest{login, password}.ToJson(body)) refusal = "the login cannot be written";
  if (!platform::Engine::TryGet()) {
    platform::Log::Error("Registry login: no running engine to send it");
    auto op = std::make_shared<HttpOperation>(platform::HttpRequest{.method = "PUT"});
    op->FailWithoutReply("no running engine");
    if (onFail) onFail(*op);
    return;
  }
  // Made ahead of both paths below, since a refusal too is reported from a routine.
  TempBehaviour* host = TempBehaviour::CreatePersistent("VeltoRegistry.Auth");
  platform::Ref<TempBehaviour> hostRef(host);
  if (!refusal.empty()) {
    platform::Log::Warning("Registry login to " + platform::Http::RedactUrl(registryUrl) +
                           " not sent: " + refusal);
    auto op = std::make_shared<HttpOperation>(platform::HttpRequest{.method = "PUT"});
    op->FailWithoutReply(refusal);
    platform::Routines::Start(*host, ReportRefusal(std::move(op), std::move(onFail), hostRef));
    return;
  }
  // The body holds the password: it goes to the registry's own origin only.
  options.redirects = platform::HttpRedirects::SameOriginOnly;
  // Wraps the callback of either outcome so that the host is removed even when the callback is
  // empty. The host is looked up again at that moment, as it may already be gone.
  auto finish = [hostRef](const WebHelper::OnResponse& callback) {
    return [hostRef, callback](const HttpOperation& op) {
      if (TempBehaviour* h = hostRef.Get()) h->Destroy();
      if (callback) callback(op);
    };
  };
  platform::Routines::Start(
      *host, WebHelper::HttpRequest(url, "PUT", std::move(body), MakeBasicAuthHeader(login, password),
                                    WebHelper::OnResponse(finish(onSuccess)),
                                    WebHelper::OnResponse(finish(onFail)), options));
}

}  // namespace toolkit::web
