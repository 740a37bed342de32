#include "platform/services/curl_http_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/services/http.h"
#include "platform/services/http_service.h"
#include "tests/platform/services/loopback_server.h"
#include "tests/platform/services/tls_loopback_server.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using testing::HttpReply;
using testing::LoopbackServer;
using testing::TlsLoopbackServer;

// Real transfers, on 127.0.0.1 only. Frames are stepped until the request is done, bounded in time.
class CurlHttpTransportTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Http::SetTransport(transport); }
  void TearDown() override { Http::SetTransport(previous_); }

  bool RunUntilDone(const HttpOperation& op) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!op.IsDone() && std::chrono::steady_clock::now() < deadline) {
      fx.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return op.IsDone();
  }
  void ExpectNotLogged(const std::string& secret) {
    for (const auto& line : Log::Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }

  tether::testing::EngineFixture fx;
  std::shared_ptr<CurlHttpTransport> transport =
      std::make_shared<CurlHttpTransport>(CurlHttpSettings{.useSystemProxy = false});

 private:
  std::shared_ptr<HttpTransport> previous_;
};

TEST_F(CurlHttpTransportTest, GetsAReplyFromALoopbackServer) {
  LoopbackServer server([](const std::string&) { return HttpReply(200, "OK", "hello"); });
  ASSERT_NE(server.Port(), 0);
  // A huge limit is capped, not overflowed.
  auto op = Http::Send(
      HttpRequest{.url = server.Url("/hello"), .timeoutSeconds = 1e30f}.Header("Accept", "application/json"));
  EXPECT_FALSE(op->IsDone()) << "never done inside Send";
  ASSERT_TRUE(RunUntilDone(*op));
  EXPECT_FALSE(op->HasError()) << op->Error();
  EXPECT_EQ(op->StatusCode(), 200);
  EXPECT_EQ(op->Body(), "hello");
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string seen = server.Requests()[0];
  EXPECT_EQ(seen.rfind("GET /hello HTTP/1.1\r\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("\r\nAccept: application/json\r\n"), std::string::npos) << seen;
  EXPECT_EQ(transport->ActiveCount(), 0u);
}

TEST_F(CurlHttpTransportTest, PutSendsTheBodyRawAndErrorStatusesKeepTheirBody) {
  LoopbackServer server(
      [](const std::string&) { return HttpReply(401, "Unauthorized", R"({"error":"bad"})"); });
  const std::string body = R"({"name":"ann","password":"hunter2"})";
  auto op =
      Http::Send(HttpRequest{.method = "PUT", .url = server.Url("/-/user/org.couchdb.user:ann"), .body = body}
                     .Header("Content-Type", "application/json")
                     .Header("Authorization", "Basic YW5uOmh1bnRlcjI="));
  ASSERT_TRUE(RunUntilDone(*op));
  EXPECT_EQ(op->StatusCode(), 401);
  EXPECT_TRUE(op->IsHttpError());
  EXPECT_EQ(op->Body(), R"({"error":"bad"})");
  const std::string seen = server.Requests().at(0);
  EXPECT_EQ(seen.rfind("PUT /-/user/org.couchdb.user:ann HTTP/1.1\r\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("\r\nAuthorization: Basic YW5uOmh1bnRlcjI=\r\n"), std::string::npos);
  EXPECT_EQ(seen.substr(seen.size() - body.size()), body);
  ExpectNotLogged("YW5uOmh1bnRlcjI=");
  ExpectNotLogged("hunter2");
}

TEST_F(CurlHttpTransportTest, FollowsHttpRedirectsButNeverToOtherSchemes) {
  LoopbackServer server([](const std::string& request) {
    if (request.rfind("GET /moved ", 0) == 0) return HttpReply(301, "Moved", "", "Location: /here\r\n");
    if (request.rfind("GET /here ", 0) == 0) return HttpReply(200, "OK", "arrived");
    return HttpReply(302, "Found", "", "Location: file:///etc/passwd\r\n");
  });
  auto moved = Http::Send({.url = server.Url("/moved")});
  ASSERT_TRUE(RunUntilDone(*moved));
  EXPECT_EQ(moved->StatusCode(), 200);
  EXPECT_EQ(moved->Body(), "arrived");

  auto escape = Http::Send({.url = server.Url("/escape")});
  ASSERT_TRUE(RunUntilDone(*escape));
  EXPECT_TRUE(escape->IsNetworkError()) << escape->StatusCode();
  EXPECT_TRUE(escape->Body().empty());
  EXPECT_NE(escape->Error().find("only http:// and https://"), std::string::npos) << escape->Error();
  EXPECT_TRUE(Log::Contains("failed", LogLevel::Warning));
}

TEST_F(CurlHttpTransportTest, RefusesOtherSchemesEvenWhenHandedOneDirectly) {
  // Bypasses Http's own check: the transport must still refuse to read a local file.
  auto op = std::make_shared<HttpOperation>(HttpRequest{.url = "file:///etc/hostname"});
  fx.engine().Service<HttpService>();
  transport->Start(op);
  EXPECT_FALSE(op->IsDone());
  ASSERT_TRUE(RunUntilDone(*op));
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_TRUE(op->Body().empty());
  EXPECT_NE(op->Error().find("\"file\" not supported or disabled"), std::string::npos) << op->Error();
}

TEST_F(CurlHttpTransportTest, TimeoutsAndRefusedConnectionsFailWithoutLeakingCredentials) {
  LoopbackServer silent([](const std::string&) { return std::string(); });
  auto slow = Http::Send({.url = silent.Url("/wait"), .timeoutSeconds = 0.2f});
  ASSERT_TRUE(RunUntilDone(*slow));
  EXPECT_TRUE(slow->IsNetworkError());
  EXPECT_NE(slow->Error().find("timed out"), std::string::npos) << slow->Error();

  const std::string url =
      "http://ann:hunter2@127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/x";
  auto refused = Http::Send(HttpRequest{.url = url}.Header("Authorization", "Bearer s3cr3t-t0ken"));
  ASSERT_TRUE(RunUntilDone(*refused));
  EXPECT_TRUE(refused->IsNetworkError());
  EXPECT_TRUE(Log::Contains("HTTP: GET http://127.0.0.1:", LogLevel::Warning));
  ExpectNotLogged("hunter2");
  ExpectNotLogged("s3cr3t-t0ken");
}

TEST_F(CurlHttpTransportTest, AbortAndShutdownEndTransfersInFlight) {
  LoopbackServer silent([](const std::string&) { return std::string(); });
  auto aborted = Http::Send({.url = silent.Url("/a")});
  auto cancelled = Http::Send({.url = silent.Url("/b")});
  fx.Step(3);
  aborted->Abort();
  fx.Step();
  EXPECT_EQ(transport->ActiveCount(), 1u);
  Http::SetTransport(nullptr);
  transport.reset();
  EXPECT_TRUE(cancelled->IsNetworkError());
  EXPECT_NE(cancelled->Error().find("cancelled"), std::string::npos);
  EXPECT_EQ(aborted->Error(), "aborted");
}

TEST_F(CurlHttpTransportTest, RepliesBeyondTheSizeLimitFail) {
  Http::SetTransport(std::make_shared<CurlHttpTransport>(
      CurlHttpSettings{.maxResponseBytes = 1024, .useSystemProxy = false}));
  LoopbackServer server([](const std::string&) { return HttpReply(200, "OK", std::string(4096, 'x')); });
  auto op = Http::Send({.url = server.Url("/big")});
  ASSERT_TRUE(RunUntilDone(*op));
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_NE(op->Error().find("larger than 1024 bytes"), std::string::npos) << op->Error();
}

bool HasHeader(const std::string& request, const std::string& line) {
  return request.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST_F(CurlHttpTransportTest, CallerHeadersStayBehindOnARedirectToAnotherHost) {
  LoopbackServer other([](const std::string&) { return HttpReply(200, "OK", "elsewhere"); });
  const std::string elsewhere = "http://localhost:" + std::to_string(other.Port()) + "/landing";
  LoopbackServer first([&](const std::string& request) {
    if (request.rfind("PUT /same ", 0) == 0) return HttpReply(307, "Temporary", "", "Location: /here\r\n");
    if (request.rfind("PUT /here ", 0) == 0)
      return HttpReply(307, "Temporary", "", "Location: " + elsewhere + "\r\n");
    return HttpReply(404, "Not Found", "");
  });
  const std::string body = R"({"name":"ann"})";
  auto op = Http::Send(HttpRequest{.method = "PUT", .url = first.Url("/same"), .body = body}
                           .Header("Authorization", "Basic YW5uOmh1bnRlcjI=")
                           .Header("X-Api-Key", "k7pq2vrz5ty8")
                           .Header("Accept", "application/json")
                           .Header("Content-Type", "application/json"));
  ASSERT_TRUE(RunUntilDone(*op));
  EXPECT_EQ(op->StatusCode(), 200) << op->Error();
  EXPECT_EQ(op->Body(), "elsewhere");

  // Within the origin everything goes along.
  ASSERT_EQ(first.Requests().size(), 2u);
  const std::string same = first.Requests()[1];
  EXPECT_TRUE(HasHeader(same, "Authorization: Basic YW5uOmh1bnRlcjI=")) << same;
  EXPECT_TRUE(HasHeader(same, "X-Api-Key: k7pq2vrz5ty8")) << same;

  // To another host: the method and body of a 307, the content headers, and no credentials.
  ASSERT_EQ(other.Requests().size(), 1u);
  const std::string seen = other.Requests()[0];
  EXPECT_EQ(seen.rfind("PUT /landing HTTP/1.1\r\n", 0), 0u) << seen;
  EXPECT_EQ(seen.find("Authorization"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("X-Api-Key"), std::string::npos) << seen;
  EXPECT_TRUE(HasHeader(seen, "Accept: application/json")) << seen;
  EXPECT_TRUE(HasHeader(seen, "Content-Type: application/json")) << seen;
  EXPECT_EQ(seen.substr(seen.size() - body.size()), body);
}

TEST_F(CurlHttpTransportTest, RedirectPoliciesCanKeepARequestOnItsOrigin) {
  LoopbackServer other([](const std::string&) { return HttpReply(200, "OK", "elsewhere"); });
  LoopbackServer first([&](const std::string& request) {
    if (request.rfind("GET /away ", 0) == 0)
      return HttpReply(302, "Found", "moved", "Location: " + other.Url("/x") + "\r\n");
    if (request.rfind("GET /near ", 0) == 0) return HttpReply(302, "Found", "", "Location: /end\r\n");
    return HttpReply(200, "OK", "end");
  });
  auto away = Http::Send({.url = first.Url("/away"), .redirects = HttpRedirects::SameOriginOnly});
  auto near = Http::Send({.url = first.Url("/near"), .redirects = HttpRedirects::SameOriginOnly});
  auto never = Http::Send({.url = first.Url("/near"), .redirects = HttpRedirects::Never});
  ASSERT_TRUE(RunUntilDone(*away));
  ASSERT_TRUE(RunUntilDone(*near));
  ASSERT_TRUE(RunUntilDone(*never));
  EXPECT_EQ(away->StatusCode(), 302);
  EXPECT_EQ(away->Body(), "moved");
  EXPECT_TRUE(other.Requests().empty());
  EXPECT_EQ(near->Body(), "end");
  EXPECT_EQ(never->StatusCode(), 302);
}

TEST_F(CurlHttpTransportTest, ARedirectFromHttpsToHttpIsRefused) {
  TlsLoopbackServer tls;
  if (!tls.Available()) GTEST_SKIP() << tls.Problem();
  LoopbackServer plain([](const std::string&) { return HttpReply(200, "OK", "downgraded"); });
  tls.Serve("moved", "HTTP/1.0 302 Found\r\nLocation: " + plain.Url("/in-the-clear") +
                         "\r\nContent-Length: 0\r\n\r\n");
  tls.Serve("hello", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  Http::SetTransport(std::make_shared<CurlHttpTransport>(
      CurlHttpSettings{.useSystemProxy = false, .caBundlePath = tls.CaFile()}));

  auto hello = Http::Send({.url = tls.Url("hello")});
  ASSERT_TRUE(RunUntilDone(*hello));
  ASSERT_EQ(hello->StatusCode(), 200) << hello->Error();  // the server itself is trusted

  auto moved =
      Http::Send(HttpRequest{.url = tls.Url("moved")}.Header("Authorization", "Bearer s3cr3t-t0ken"));
  ASSERT_TRUE(RunUntilDone(*moved));
  EXPECT_TRUE(moved->IsNetworkError());
  EXPECT_NE(moved->Error().find("refused a redirect from https to http"), std::string::npos)
      << moved->Error();
  EXPECT_TRUE(plain.Requests().empty());
  ExpectNotLogged("s3cr3t-t0ken");
}

TEST_F(CurlHttpTransportTest, AStalledTransferEndsBelowTheMinimumSpeed) {
  Http::SetTransport(std::make_shared<CurlHttpTransport>(
      CurlHttpSettings{.useSystemProxy = false, .minSpeedBytesPerSecond = 100, .minSpeedSeconds = 1}));
  // Headers and a first part of the body, then nothing.
  LoopbackServer stalled(
      [](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n") + std::string(10, 'x');
      },
      /*holdOpenAfterReply=*/true);
  auto op = Http::Send({.url = stalled.Url("/slow"), .timeoutSeconds = 0});
  ASSERT_TRUE(RunUntilDone(*op));
  EXPECT_TRUE(op->IsNetworkError());
  EXPECT_NE(op->Error().find("too slow"), std::string::npos) << op->Error();
}

}  // namespace
}  // namespace platform
