#pragma once
// Login to a package registry by its user-login protocol: a PUT of {"name", "password"} to
// <registry>/-/user/org.couchdb.user:<login> with HTTP Basic authentication. A developer tool; nothing in
// play calls it.
//
// The login is one percent-encoded path segment, and a trailing "/" on the registry address is dropped.
// Refused before anything is sent (onFail, with no reply): a login containing ":" (Basic authentication
// cannot carry it), a login or password that is not UTF-8, and plain http to anything but a loopback
// address (the credentials would cross the network readable). Only a 2xx reply is success; a redirect to
// another origin is not followed (the body holds the password). Neither the password, the credentials nor
// the reply are logged.
#include <string>
#include <string_view>

#include "toolkit/web/web_helper.h"

namespace toolkit::web {

class VeltoRegistry {
 public:
  // The body of the login: exactly these two members, in this order.
  struct LoginRequest {
    std::string name;
    std::string password;
    // The JSON text; false (and `out` untouched) when a member is not valid UTF-8.
    bool ToJson(std::string& out) const;
  };

  // Runs on a temporary host that survives scene loads and is destroyed before either callback runs; both
  // callbacks receive the reply's body (empty when there was none). With no running engine there is no later
  // frame: onFail runs at once.
  static void Auth(const std::string& registryUrl, const std::string& login, const std::string& password,
                   WebHelper::OnText onSuccess, WebHelper::OnText onFail, WebRequestOptions options = {});
  // The same with the whole reply (status, body, the reason when there was none), for tools that tell a
  // refusal from a failed connection.
  static void Auth(const std::string& registryUrl, const std::string& login, const std::string& password,
                   WebHelper::OnResponse onSuccess, WebHelper::OnResponse onFail,
                   WebRequestOptions options = {});

  // "Basic " + Base64 of the UTF-8 bytes of login + ":" + password.
  static std::string MakeBasicAuthHeader(const std::string& login, const std::string& password);
  // The login's address at `registryUrl`.
  static std::string LoginUrl(std::string_view registryUrl, std::string_view login);
  // Why this login cannot be sent to `registryUrl`; empty when it can.
  static std::string CheckLogin(std::string_view registryUrl, std::string_view login,
                                std::string_view password);
};

}  // namespace toolkit::web
