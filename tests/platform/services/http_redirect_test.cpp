#include "platform/services/http_redirect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Action = RedirectPlan::Action;

std::vector<std::string> Names(const HttpRequest& r) {
  std::vector<std::string> out;
  for (const HttpHeader& h : r.headers) out.push_back(h.name);
  return out;
}

HttpRequest Put(std::string url, HttpRedirects redirects = HttpRedirects::Follow) {
  return HttpRequest{.method = "PUT", .url = std::move(url), .body = "{}", .redirects = redirects}
      .Header("Authorization", "Basic eDp5")
      .Header("X-Api-Key", "k")
      .Header("Accept", "application/json")
      .Header("Content-Type", "application/json");
}

TEST(PlanRedirectTest, DecidesEachRedirect) {
  const std::vector<std::string> all = {"Authorization", "X-Api-Key", "Accept", "Content-Type"};
  const std::vector<std::string> content = {"Accept", "Content-Type"};
  struct Case {
    const char* what;
    HttpRequest request;
    int status;
    const char* location;
    Action action;
    const char* method = "";
    bool keepsBody = false;
    std::vector<std::string> headers{};
  };
  HttpRequest post = Put("http://a.test/x");
  post.method = "POST";
  HttpRequest head = Put("http://a.test/x");
  head.method = "HEAD";
  const Case cases[] = {
      {"not a redirect", Put("http://a.test/x"), 200, "http://b.test/", Action::Deliver},
      {"no location", Put("http://a.test/x"), 302, "", Action::Deliver},
      {"same origin", Put("http://a.test/x"), 307, "http://A.test:80/y", Action::Follow, "PUT", true, all},
      {"another host", Put("http://a.test/x"), 308, "http://b.test/y", Action::Follow, "PUT", true, content},
      {"another port", Put("http://a.test/x"), 307, "http://a.test:8080/y", Action::Follow, "PUT", true,
       content},
      {"http to https", Put("http://a.test/x"), 307, "https://a.test/y", Action::Follow, "PUT", true,
       content},
      {"https to http", Put("https://a.test/x"), 302, "http://a.test/y", Action::Refuse},
      {"303 turns PUT into GET",
       Put("http://a.test/x"),
       303,
       "http://a.test/y",
       Action::Follow,
       "GET",
       false,
       {"Authorization", "X-Api-Key", "Accept"}},
      {"303 keeps HEAD", head, 303, "http://a.test/y", Action::Follow, "HEAD", true, all},
      {"302 turns POST into GET",
       post,
       302,
       "http://a.test/y",
       Action::Follow,
       "GET",
       false,
       {"Authorization", "X-Api-Key", "Accept"}},
      {"302 keeps PUT", Put("http://a.test/x"), 302, "http://a.test/y", Action::Follow, "PUT", true, all},
      {"same origin only, elsewhere", Put("http://a.test/x", HttpRedirects::SameOriginOnly), 307,
       "http://b.test/y", Action::Deliver},
      {"same origin only, here", Put("http://a.test/x", HttpRedirects::SameOriginOnly), 307,
       "http://a.test/y", Action::Follow, "PUT", true, all},
      {"never", Put("http://a.test/x", HttpRedirects::Never), 301, "http://a.test/y", Action::Deliver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RedirectPlan plan = PlanRedirect(c.request, c.status, c.location, 0, 5);
    EXPECT_EQ(plan.action, c.action);
    if (c.action != Action::Follow) continue;
    EXPECT_EQ(plan.next.url, c.location);
    EXPECT_EQ(plan.next.method, c.method);
    EXPECT_EQ(plan.next.body.empty(), !c.keepsBody);
    EXPECT_EQ(Names(plan.next), c.headers);
  }
}

TEST(PlanRedirectTest, StopsAtTheLimit) {
  RedirectPlan plan = PlanRedirect(Put("http://a.test/x"), 302, "http://a.test/y", 5, 5);
  EXPECT_EQ(plan.action, Action::Refuse);
  EXPECT_EQ(plan.error, "stopped after 5 redirects");
}

}  // namespace
}  // namespace platform
