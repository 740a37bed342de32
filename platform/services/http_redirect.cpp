/*
 * Decides what follows a redirect reply, from its arguments alone and without sending anything.
 * Replies to hand back leave first, then come the redirect limit, the https to http refusal and
 * the origin rule. Once those pass, the request is copied and trimmed for its new target.
 */
#include "platform/services/http_redirect.h"

#include <algorithm>
#include <cctype>

#include "platform/services/http.h"

namespace platform {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Headers that say what the content is; nothing in them is a credential.
bool DescribesContent(std::string_view name) {
  return SameName(name, "Accept") || SameName(name, "Accept-Language") ||
         SameName(name, "Content-Language") || SameName(name, "Content-Type");
}

bool IsContentHeader(std::string_view name) {
  return name.size() >= 8 && SameName(name.substr(0, 8), "Content-");
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

RedirectPlan PlanRedirect(const HttpRequest& current, int status, std::string_view location, int followed,
                          int maxRedirects) {
  RedirectPlan plan;
  if (!IsRedirect(status) || location.empty() || current.redirects == HttpRedirects::Never) return plan;
  // With maxRedirects 5, five redirects are followed and the sixth is refused as "stopped after 5
  // redirects".
  if (followed >= maxRedirects) {
    plan.action = RedirectPlan::Action::Refuse;
    plan.error = "stopped after " + std::to_string(followed) + " redirects";
    return plan;
  }
  const std::string from = Http::Origin(current.url);
  const std::string to = Http::Origin(location);
  // Comes before the origin rule, so a downgrade is refused under SameOriginOnly too, not
  // delivered. Origin() gives lower case, so the prefix test is enough.
  if (from.rfind("https://", 0) == 0 && to.rfind("http://", 0) == 0) {
    plan.action = RedirectPlan::Action::Refuse;
    plan.error = "refused a redirect from https to http (" + Http::RedactUrl(location) + ")";
    return plan;
  }
  // An unreadable current URL counts as another origin; otherwise two empty origins would compare
  // equal and keep the caller's headers.
  const bool crossOrigin = from.empty() || from != to;
  if (crossOrigin && current.redirects == HttpRedirects::SameOriginOnly) return plan;

  plan.action = RedirectPlan::Action::Follow;
  HttpRequest& next = plan.next;
  next = current;
  next.url = std::string(location);
  const bool toGet =
      (status == 303 && next.method != "HEAD") || ((status == 301 || status == 302) && next.method == "POST");
  if (toGet) {
    next.method = "GET";
    next.body.clear();
    std::erase_if(next.headers, [](const HttpHeader& h) { return IsContentHeader(h.name); });
  }
  // A list of what may stay, so an unfamiliar header such as "X-Api-Key" is dropped.
  if (crossOrigin) std::erase_if(next.headers, [](const HttpHeader& h) { return !DescribesContent(h.name); });
  return plan;
}

}  // namespace platform
