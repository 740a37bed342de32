#pragma once
// What a client does with a redirect reply: the next request, the reply handed back as it is, or a refusal.
// Kept apart from the transport so the rules read (and are tested) in one place.
#include <string>
#include <string_view>

#include "platform/services/http_request.h"

namespace platform {

struct RedirectPlan {
  enum class Action { Deliver, Follow, Refuse };
  Action action = Action::Deliver;
  HttpRequest next{};   // for Follow
  std::string error{};  // for Refuse
};

// `location` is the reply's Location resolved against the request URL (empty when there was none);
// `followed` counts the redirects already taken. 303 turns any method but HEAD into a GET without a body,
// and 301 and 302 do so for POST, as browsers do; 307 and 308 repeat the request as it was.
RedirectPlan PlanRedirect(const HttpRequest& current, int status, std::string_view location, int followed,
                          int maxRedirects);

}  // namespace platform
