// Logins against a real package registry on 127.0.0.1, started by ./test (tools/registry-server.sh) and
// named by TETHER_TEST_REGISTRY. The registry rate-limits logins: every request here counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/curl_http_transport.h"
#include "platform/services/http.h"
#include "platform/services/text_encoding.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/trace_recorder.h"
#include "tests/toolkit/web/web_test_support.h"
#include "toolkit/web/velto_registry.h"

namespace toolkit::web {
namespace {

using testing::ExpectNowhere;
using testing::StepUntil;

// What one login produced. Successes and failures are counted separately, so a login that reports
// twice, or in both ways, shows up.
struct Answer {
  int successes = 0;
  int failures = 0;
  int status = 0;
  std::string body;
};

// Swaps in a direct HTTP transport for each test and restores the earlier one. Without a registry
// address the test is skipped, not failed.
class RegistryServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* url = std::getenv("TETHER_TEST_REGISTRY");
    if (!url || !*url)
      GTEST_SKIP() << "no test registry: TETHER_TEST_REGISTRY is not set (./test starts one with "
                      "tools/registry-server.sh)";
    registry = url;
    previous = platform::Http::SetTransport(
        std::make_shared<platform::CurlHttpTransport>(platform::CurlHttpSettings{.useSystemProxy = false}));
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp. In that case no transport was swapped and previous
    // is still null, so restoring it would install nothing in place of the real one.
    if (!registry.empty()) platform::Http::SetTransport(previous);
  }

  Answer Login(const std::string& login, const std::string& password) {
    // The callbacks share ownership of the answer, so one that arrives after this method has
    // returned still writes to live memory.
    auto answer = std::make_shared<Answer>();
    // Builds both callbacks from one body; the member pointer selects which counter goes up.
    auto record = [answer](int Answer::*counter) {
      return WebHelper::OnResponse([answer, counter](const platform::HttpOperation& op) {
        ++((*answer).*counter);
        answer->status = op.StatusCode();
        answer->body = op.Body();
      });
    };
    VeltoRegistry::Auth(registry, login, password, record(&Answer::successes), record(&Answer::failures),
                        {.timeoutSeconds = 20});
    // The wait of 25 outlasts the request's own timeout of 20 seconds, so a registry that hangs
    // ends in the failure callback instead of an abandoned wait.
    EXPECT_TRUE(StepUntil(
        fx, [&] { return answer->successes + answer->failures > 0; }, 25))
        << login;
    fx.Step(3);  // nothing more arrives
    return *answer;
  }

  // Unique per run, so the tests pass against a registry that already saw them.
  static std::string NewLogin() {
    // The process ID separates concurrent runs, and the clock's remainder, at most nine digits,
    // separates calls within one run.
    return "tether-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000000);
  }

  tether::testing::TraceRecorder trace;
  tether::testing::EngineFixture fx;
  std::string registry;
  std::shared_ptr<platform::HttpTransport> previous;
};

// The steps build on each other: the first login creates the user that the second and third then
// meet, so their order matters.
TEST_F(RegistryServerTest, ANewUserThenTheSameLoginThenAWrongAndATooShortPassword) {
  const std::string login = NewLogin();
  const std::string password = "correct-horse-7";

  Answer created = Login(login, password);
  EXPECT_EQ(created.successes, 1);
  EXPECT_EQ(created.failures, 0);
  EXPECT_EQ(created.status, 201) << created.body;
  // With exceptions turned off, bad JSON yields a discarded value that is not an object, so the
  // assertion below fails and prints the body instead of throwing.
  const auto reply = nlohmann::json::parse(created.body, nullptr, false);
  ASSERT_TRUE(reply.is_object() && reply.contains("token")) << created.body;
  const std::string token = reply["token"].get<std::string>();
  EXPECT_FALSE(token.empty());

  Answer again = Login(login, password);
  EXPECT_EQ(again.successes, 1);
  EXPECT_EQ(again.failures, 0);
  EXPECT_NE(again.body.find("token"), std::string::npos) << again.body;

  Answer wrong = Login(login, "wrong-horse-7");
  EXPECT_EQ(wrong.successes, 0);
  EXPECT_EQ(wrong.failures, 1);
  EXPECT_EQ(wrong.status, 401) << wrong.body;
  EXPECT_FALSE(wrong.body.empty());

  // A fresh login makes the short password the only reason for refusal. Dividing by 100 accepts
  // any 4xx status, for example 400 or 422.
  Answer shortPassword = Login(NewLogin() + "s", "ab");
  EXPECT_EQ(shortPassword.successes, 0);
  EXPECT_EQ(shortPassword.failures, 1);
  EXPECT_EQ(shortPassword.status / 100, 4) << shortPassword.body;
  EXPECT_FALSE(shortPassword.body.empty());

  // Neither the password, its Basic form nor the token the registry issued may turn up in the
  // recorded trace.
  for (const std::string& secret : {password, platform::Base64Encode(login + ":" + password), token})
    ExpectNowhere(secret, trace);
}

TEST_F(RegistryServerTest, LoginsThatNeedEscapingReachTheRegistryWhole) {
  // The registry refuses such names, which shows it read the whole login from one path segment: a raw
  // "a/b" would reach another route, and a raw space would not be sent at all.
  for (const char* login : {"a b", "a/b", "\xc3\xbc"}) {
    SCOPED_TRACE(login);
    Answer answer = Login(login, "correct-horse-7");
    EXPECT_EQ(answer.failures, 1);
    EXPECT_EQ(answer.status, 409) << answer.body;
    EXPECT_NE(answer.body.find("non-uri-safe"), std::string::npos) << answer.body;
  }
}

}  // namespace
}  // namespace toolkit::web
