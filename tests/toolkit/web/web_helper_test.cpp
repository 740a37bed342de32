/*
 * Exercises the HTTP request routine with real transfers to a local server. A test starts the
 * routine on a host object, steps the engine so that the transfer can advance, and reads the
 * bodies collected from the success and failure callbacks. The rule running through the fixture
 * tests is that a request ends in exactly one callback and not inside the starting call, even if
 * its host is destroyed. Engine shutdown is the exception: then neither callback runs.
 */
#include "toolkit/web/web_helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/services/curl_http_transport.h"
#include "platform/services/http.h"
#include "tests/platform/services/loopback_server.h"
#include "tests/support/scene_test_context.h"
#include "tests/toolkit/web/web_test_support.h"
#include "toolkit/timing/temp_behaviour.h"

namespace toolkit::web {
namespace {

using platform::testing::HttpReply;
using platform::testing::LoopbackServer;
using testing::StepUntil;
using toolkit::timing::TempBehaviour;

// Real transfers on 127.0.0.1 through the game's HTTP client.
struct WebHelperTest : ::testing::Test {
  // The swap is undone in the destructor, so later tests in the process get the earlier transport
  // back.
  WebHelperTest() { previous = platform::Http::SetTransport(transport); }
  ~WebHelperTest() override { platform::Http::SetTransport(previous); }

  // Starts the text form on a fresh host and records what comes back.
  void Start(const std::string& url, WebRequestOptions options = {}, const std::string& auth = "") {
    // Each call makes a new host, and the member points only to the latest one; the records are
    // not cleared here, so a test that starts several requests sees them add up.
    host = TempBehaviour::Create("Host");
    platform::Routines::Start(
        *host, WebHelper::HttpRequest(
                   url, "POST", R"({"q":1})", auth,
                   WebHelper::OnText([this](const std::string& b) { ok.push_back(b); }),
                   WebHelper::OnText([this](const std::string& b) { failed.push_back(b); }), options));
  }
  bool Answered() const { return ok.size() + failed.size() > 0; }

  tether::testing::SceneTestContext ctx;
  std::shared_ptr<platform::HttpTransport> transport =
      std::make_shared<platform::CurlHttpTransport>(platform::CurlHttpSettings{.useSystemProxy = false});
  std::shared_ptr<platform::HttpTransport> previous;
  TempBehaviour* host = nullptr;
  std::vector<std::string> ok;
  std::vector<std::string> failed;
};

TEST_F(WebHelperTest, OnlyA2xxReplyIsSuccessAndEveryOtherEndingFailsOnceWithItsBody) {
  struct Case {
    const char* what;
    std::string reply;
    bool success;
    std::string body;
  };
  const Case cases[] = {
      {"200", HttpReply(200, "OK", R"({"ok":true})"), true, R"({"ok":true})"},
      {"201", HttpReply(201, "Created", "made"), true, "made"},
      {"204 with no body", HttpReply(204, "No Content", ""), true, ""},
      {"401", HttpReply(401, "Unauthorized", R"({"error":"bad"})"), false, R"({"error":"bad"})"},
      {"409", HttpReply(409, "Conflict", "taken"), false, "taken"},
      {"a redirect not followed", HttpReply(302, "Found", "moved", "Location: http://10.255.255.1/\r\n"),
       false, "moved"},
      {"500", HttpReply(500, "Oops", ""), false, ""},
  };
  // Each case gets its own server, which lives until the end of the loop body and so outlasts the
  // request made to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ok.clear();
    failed.clear();
    LoopbackServer server([&](const std::string&) { return c.reply; });
    // The redirect case points to another origin, so under this setting it is not followed: the
    // 302 itself is the final reply and its body "moved" reaches the failure callback.
    Start(server.Url("/x"), {.redirects = platform::HttpRedirects::SameOriginOnly});
    EXPECT_FALSE(Answered()) << "never inside the call";
    ASSERT_TRUE(StepUntil(ctx, [&] { return Answered(); }));
    // Answered turns true at the first callback; stepping on gives a wrong second one the chance
    // to show.
    ctx.Step(3);
    EXPECT_EQ(ok, c.success ? std::vector<std::string>{c.body} : std::vector<std::string>{});
    EXPECT_EQ(failed, c.success ? std::vector<std::string>{} : std::vector<std::string>{c.body});
  }
}

TEST_F(WebHelperTest, SendsTheBodyRawWithJsonHeadersAndTheAuthorizationWhenGiven) {
  LoopbackServer server([](const std::string&) { return HttpReply(200, "OK", ""); });
  Start(server.Url("/with"), {}, "Bearer t0k3n");
  ASSERT_TRUE(StepUntil(ctx, [&] { return Answered(); }));
  Start(server.Url("/without"));
  // Answered is already true from the first request, so the second has to be awaited by count.
  ASSERT_TRUE(StepUntil(ctx, [&] { return ok.size() == 2; }));
  ASSERT_EQ(server.Requests().size(), 2u);
  const std::string with = server.Requests()[0];
  EXPECT_EQ(with.rfind("POST /with HTTP/1.1\r\n", 0), 0u) << with;
  EXPECT_NE(with.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << with;
  EXPECT_NE(with.find("\r\nAccept: application/json\r\n"), std::string::npos) << with;
  EXPECT_NE(with.find("\r\nAuthorization: Bearer t0k3n\r\n"), std::string::npos) << with;
  // The JSON body is 7 characters long, so the end of the raw request must be that text unchanged,
  // with no form encoding.
  EXPECT_EQ(with.substr(with.size() - 7), R"({"q":1})");
  EXPECT_EQ(server.Requests()[1].find("Authorization"), std::string::npos);
}

// A file address never becomes a transfer, yet the caller sees the same contract as for a network
// failure: nothing during the call, then one failure with an empty body.
TEST_F(WebHelperTest, ARequestTheClientRefusesFailsFromALaterFrameWithNoBody) {
  Start("file:///etc/passwd");
  EXPECT_FALSE(Answered());
  ctx.Step();
  ctx.Step();
  EXPECT_TRUE(ok.empty());
  EXPECT_EQ(failed, std::vector<std::string>{""});
}

TEST_F(WebHelperTest, AServerThatNeverAnswersFailsOnceAtTheTimeOut) {
  LoopbackServer silent([](const std::string&) { return std::string(); });
  Start(silent.Url("/wait"), {.timeoutSeconds = 0.3f});
  // A few steps pass well within the 0.3 seconds, which shows that the failure comes from the
  // timeout and not from the missing reply as such.
  ctx.Step(5);
  EXPECT_FALSE(Answered());
  ASSERT_TRUE(StepUntil(ctx, [&] { return Answered(); }));
  ctx.Step(3);
  EXPECT_TRUE(ok.empty());
  EXPECT_EQ(failed, std::vector<std::string>{""});
}

TEST_F(WebHelperTest, AHostDestroyedByASceneLoadStillFailsOnceAndDropsTheRequest) {
  LoopbackServer silent([](const std::string&) { return std::string(); });
  Start(silent.Url("/wait"));
  ctx.Step(2);
  // Unlike the host of a registry login, this one belongs to the scene and goes away with it,
  // which cuts the request off in the middle.
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Next"}]})"));
  ctx.Step(3);
  EXPECT_TRUE(ok.empty());
  EXPECT_EQ(failed, std::vector<std::string>{""});
  EXPECT_EQ(transport->ActiveCount(), 0u);
  ctx.Step(3);
  // The count is checked again after more steps, since the dropped transfer must not report a
  // second time.
  EXPECT_EQ(failed.size(), 1u);
}

// Uses a bare engine in an inner scope, because the engine has to be destroyed while the test can
// still look at the result. The server and the counter are declared outside that scope, so a
// callback made during shutdown would be counted safely.
TEST(WebHelperShutdownTest, NothingIsCalledBackWhileTheEngineShutsDown) {
  LoopbackServer silent([](const std::string&) { return std::string(); });
  auto previous = platform::Http::SetTransport(
      std::make_shared<platform::CurlHttpTransport>(platform::CurlHttpSettings{.useSystemProxy = false}));
  int calls = 0;
  {
    tether::testing::EngineFixture fx;
    TempBehaviour* host = TempBehaviour::Create("Host");
    platform::Routines::Start(*host, WebHelper::HttpRequest(silent.Url("/wait"), "GET", "", "",
                                                            WebHelper::OnResponse([&](auto&) { ++calls; }),
                                                            WebHelper::OnResponse([&](auto&) { ++calls; })));
    // The request must be under way when the scope closes, or there would be nothing for the
    // shutdown to interrupt.
    fx.Step(2);
  }
  EXPECT_EQ(calls, 0);
  platform::Http::SetTransport(previous);
}

}  // namespace
}  // namespace toolkit::web
