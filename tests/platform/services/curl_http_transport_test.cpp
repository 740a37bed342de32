#include "platform/services/curl_http_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/services/http.h"
#include "platform/services/http_service.h"
#include "tests/platform/services/loopback_server.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using testing::HttpReply;
using testing::LoopbackServer;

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
  EXPECT_NE(escape->Error().find("\"file\" not supported or disabled"), std::string::npos) << escape->Error();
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

}  // namespace
}  // namespace platform
