#include "platform/services/http.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/services/memory_http_transport.h"
#include "tests/platform/services/frame_probe.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using Reply = MemoryHttpTransport::Reply;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Http::SetTransport(transport); }
  void TearDown() override { Http::SetTransport(previous_); }

  // Fails the test if a secret reached the log.
  void ExpectNotLogged(const std::string& secret) {
    for (const auto& line : Log::Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }

  tether::testing::EngineFixture fx;
  std::shared_ptr<MemoryHttpTransport> transport = std::make_shared<MemoryHttpTransport>();

 private:
  std::shared_ptr<HttpTransport> previous_;
};

TEST_F(HttpTest, RequestLifecycleThroughTheTransport) {
  HttpRequest request{.method = "PUT",
                      .url = "https://registry.example/-/user/org.couchdb.user:ann",
                      .body = R"({"name":"ann","password":"pw"})"};
  request.Header("Content-Type", "application/json").Header("Authorization", "Basic YW5uOnB3");
  std::shared_ptr<HttpOperation> op;
  int frame = 0, completedInFrame = 0;
  auto* probe = GameObject::Create("Host")->AddComponent<testing::FrameProbe>();
  probe->onUpdate = [&] {
    ++frame;
    if (frame == 1) {
      op = Http::Send(request);
      op->OnCompleted([&](const AsyncOperation&) { completedInFrame = frame; });
    }
  };
  fx.Step();
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(transport->ActiveCount(), 1u);
  fx.Step();
  EXPECT_FALSE(op->IsDone()) << "waits for a reply, however many frames it takes";

  ASSERT_EQ(transport->Received().size(), 1u);
  const HttpRequest& sent = transport->Received()[0]->Request();
  EXPECT_EQ(sent.method, "PUT");
  EXPECT_EQ(sent.body, request.body);
  ASSERT_EQ(sent.headers.size(), 2u);
  EXPECT_EQ(sent.headers[1].value, "Basic YW5uOnB3");

  ASSERT_TRUE(transport->Respond(0, {.status = 201, .body = R"({"ok":true})"}));
  fx.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(completedInFrame, 2) << "completed at the start of frame 3, before any Update";
  EXPECT_FALSE(op->HasError());
  EXPECT_EQ(op->StatusCode(), 201);
  EXPECT_EQ(op->Body(), R"({"ok":true})");
  EXPECT_EQ(transport->ActiveCount(), 0u);
  ExpectNotLogged("YW5uOnB3");
  ExpectNotLogged("\"pw\"");
}

TEST_F(HttpTest, ErrorStatusesAndMissingRepliesAreErrorsWithTheBodyKept) {
  transport->SetHandler([](const HttpRequest& r) -> Reply {
    if (r.url.ends_with("/denied")) return {.status = 401, .body = R"({"error":"unauthorized"})"};
    if (r.url.ends_with("/down")) return {.networkError = "Could not resolve host: down.example"};
    return {.status = 204};
  });
  auto denied = Http::Send({.url = "https://api.example/denied"});
  auto down = Http::Send({.url = "https://api.example/down"});
  auto fine = Http::Send({.url = "https://api.example/fine"});
  EXPECT_FALSE(denied->IsDone());
  fx.Step();

  EXPECT_TRUE(denied->HasError());
  EXPECT_TRUE(denied->IsHttpError());
  EXPECT_FALSE(denied->IsNetworkError());
  EXPECT_EQ(denied->StatusCode(), 401);
  EXPECT_EQ(denied->Error(), "HTTP 401");
  EXPECT_EQ(denied->Body(), R"({"error":"unauthorized"})");

  EXPECT_TRUE(down->IsNetworkError());
  EXPECT_EQ(down->StatusCode(), 0);
  EXPECT_EQ(down->Error(), "Could not resolve host: down.example");

  EXPECT_FALSE(fine->HasError());
  EXPECT_EQ(fine->StatusCode(), 204);
}

TEST_F(HttpTest, ARequestSentFromACompletionWaitsForALaterFrame) {
  transport->SetHandler([](const HttpRequest&) { return Reply{.body = "ok"}; });
  std::shared_ptr<HttpOperation> second;
  auto first = Http::Send({.url = "http://api.example/1"});
  first->OnCompleted([&](const AsyncOperation&) { second = Http::Send({.url = "http://api.example/2"}); });
  fx.Step();
  ASSERT_TRUE(first->IsDone());
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->IsDone());
  fx.Step();
  EXPECT_TRUE(second->IsDone());
}

TEST_F(HttpTest, AbortedRequestsAreDoneAtOnceAndDropped) {
  auto op = Http::Send({.url = "https://api.example/slow"});
  op->Abort();
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_EQ(op->Error(), "aborted");
  EXPECT_FALSE(transport->Respond(0, {.status = 200}));
  fx.Step();
  EXPECT_EQ(transport->ActiveCount(), 0u);
  EXPECT_EQ(op->StatusCode(), 0);
}

TEST_F(HttpTest, DestroyingTheTransportFailsWhatIsInFlight) {
  auto op = Http::Send({.url = "https://api.example/x"});
  Http::SetTransport(nullptr);
  transport.reset();
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_NE(op->Error().find("cancelled"), std::string::npos);
}

TEST_F(HttpTest, UnsafeRequestsAreRejectedAtOnceWithAClearError) {
  struct Case {
    HttpRequest request;
    const char* error;
  } cases[] = {
      {{.url = "file:///etc/passwd"}, "only http:// and https:// URLs are allowed, not 'file://'"},
      {{.url = "FTP://user:hunter2@files.example/x"}, "not 'ftp://'"},
      {{.url = "gopher://example.com/"}, "not 'gopher://'"},
      {{.url = "javascript://alert(1)"}, "not 'javascript://'"},
      {{.url = "example.com/path"}, "URL has no scheme"},
      {{.url = "example.com/?next=http://x"}, "URL has no scheme"},
      {{.url = ""}, "no URL"},
      {{.url = "https://exa mple.com/"}, "spaces or control characters"},
      {{.url = "https://"}, "No host part"},
      {{.url = "https://:8080/x"}, "No host part"},
      {{.method = "GET /x HTTP/1.1\r\nX-Evil: 1", .url = "https://api.example/"}, "invalid HTTP method"},
      {{.method = "", .url = "https://api.example/"}, "invalid HTTP method"},
      {{.url = "https://api.example/", .headers = {{"Bad Name", "v"}}}, "header 0 has an invalid name"},
      {{.url = "https://api.example/", .headers = {{"X-Token", "hunter2\r\nX-Evil: 1"}}},
       "header 'X-Token' has a line break"},
      {{.url = "https://api.example/", .timeoutSeconds = -1}, "timeout must be"},
  };
  for (auto& c : cases) {
    const std::string url = c.request.url;
    auto op = Http::Send(c.request);
    EXPECT_TRUE(op->IsDone()) << url;
    EXPECT_TRUE(op->IsNetworkError()) << url;
    EXPECT_FALSE(op->Error().empty()) << url;
    EXPECT_NE(op->Error().find(c.error), std::string::npos) << url << ": " << op->Error();
  }
  EXPECT_TRUE(transport->Received().empty()) << "nothing rejected reaches the transport";
  EXPECT_TRUE(Log::Contains("not sent: only http:// and https:// URLs are allowed", LogLevel::Error));
  ExpectNotLogged("hunter2");
}

TEST_F(HttpTest, HttpAndHttpsInAnyCasePass) {
  for (const char* url : {"http://api.example/", "https://api.example:8443/a?b=c", "HTTPS://API.EXAMPLE",
                          "http://127.0.0.1:8080/x", "https://[::1]/"})
    EXPECT_EQ(Http::CheckRequest({.url = url}), "") << url;
  EXPECT_EQ(
      Http::CheckRequest({.method = "PATCH", .url = "https://a.example/", .headers = {{"X-Empty", ""}}}), "");
}

TEST_F(HttpTest, RedactedUrlsKeepNoCredentialsQueryOrFragment) {
  struct Case {
    const char* url;
    const char* redacted;
  } cases[] = {
      {"https://ann:hunter2@registry.example:8443/-/user?token=abc#frag",
       "https://registry.example:8443/-/user"},
      {"HTTP://Host.Example", "http://host.example/"},
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"not a url", "<unreadable URL>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Http::RedactUrl(c.url), c.redacted) << c.url;
}

TEST(HttpEngineLifetimeTest, RequestsOfAnEngineThatWentAwayEndWithoutCallingBack) {
  auto transport =
      std::make_shared<MemoryHttpTransport>([](const HttpRequest&) { return Reply{.body = "late"}; });
  auto previous = Http::SetTransport(transport);
  std::shared_ptr<HttpOperation> op;
  bool calledBack = false;
  {
    tether::testing::EngineFixture first;
    op = Http::Send({.url = "https://api.example/"});
    op->OnCompleted([&](const AsyncOperation&) { calledBack = true; });
  }
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_NE(op->Error().find("engine shut down"), std::string::npos);

  tether::testing::EngineFixture second;
  auto next = Http::Send({.url = "https://api.example/next"});
  second.Step();
  EXPECT_TRUE(next->IsDone());
  EXPECT_EQ(next->Body(), "late");
  EXPECT_FALSE(calledBack) << "the callback would reach objects of the first engine";
  EXPECT_EQ(transport->ActiveCount(), 0u);
  Http::SetTransport(previous);
}

TEST(HttpNoEngineTest, SendWithoutAnEngineFailsAtOnce) {
  ASSERT_EQ(Engine::TryGet(), nullptr);
  auto transport = std::make_shared<MemoryHttpTransport>();
  auto previous = Http::SetTransport(transport);
  auto op = Http::Send({.url = "https://api.example/"});
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_NE(op->Error().find("no running engine"), std::string::npos);
  EXPECT_TRUE(transport->Received().empty());
  Http::SetTransport(previous);
}

TEST(HttpUrlTest, OriginsAndLoopbackAddresses) {
  struct Case {
    const char* url;
    const char* origin;
    bool loopback;
  };
  const Case cases[] = {
      {"http://127.0.0.1:4873/-/user", "http://127.0.0.1:4873", true},
      {"HTTP://LocalHost/x", "http://localhost:80", true},
      {"https://[::1]/", "https://[::1]:443", true},
      {"http://127.255.0.9/", "http://127.255.0.9:80", true},
      {"http://ann:pw@127.0.0.1/", "http://127.0.0.1:80", true},
      {"https://registry.example/", "https://registry.example:443", false},
      {"http://127.0.0.1.example/", "http://127.0.0.1.example:80", false},
      {"http://localhost.example/", "http://localhost.example:80", false},
      {"http://10.0.0.1/", "http://10.0.0.1:80", false},
      {"not a url", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Http::Origin(c.url), c.origin) << c.url;
    EXPECT_EQ(Http::IsLoopback(c.url), c.loopback) << c.url;
  }
}

}  // namespace
}  // namespace platform
