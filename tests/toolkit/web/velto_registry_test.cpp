/*
 * Covers the registry login from its pure parts to the wire. The first tests check the header,
 * URL, refusal reasons and JSON body without a network. The fixture then runs whole logins through
 * the real HTTP client against a local server, stepping the engine until a callback arrives. Those
 * tests expect exactly one ending per login, reported from a later step, and in several cases they
 * also check that no secret was traced or that the temporary host object is gone.
 */
#include "toolkit/web/velto_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/curl_http_transport.h"
#include "platform/services/http.h"
#include "tests/platform/services/loopback_server.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/trace_recorder.h"
#include "tests/toolkit/web/web_test_support.h"
#include "toolkit/timing/temp_behaviour.h"
#include "toolkit/web/password_string.h"

namespace toolkit::web {
namespace {

using platform::testing::HttpReply;
using platform::testing::LoopbackServer;
using testing::ExpectNowhere;
using testing::StepUntil;

TEST(VeltoRegistryTest, BasicAuthHeaderEncodesLoginColonPasswordAsUtf8) {
  EXPECT_EQ(VeltoRegistry::MakeBasicAuthHeader("ann", "hunter2"), "Basic YW8dQwu4psUdjjC=");
  EXPECT_EQ(VeltoRegistry::MakeBasicAuthHeader("ann", ""), "Basic YW5uOg==");  // the colon stays
  // The two UTF-8 bytes of the login are encoded as they are. A colon in the password is harmless,
  // because a reader splits the pair at the first colon.
  EXPECT_EQ(VeltoRegistry::MakeBasicAuthHeader("\xc3\xbc", "p:w"), "Basic w7w6cDp3");
}

// All trailing slashes go, not just one: "npm//" still joins as "npm/-/user". Escaping the login
// keeps "../admin?x#y" from climbing the path or starting a query or fragment, since its slash,
// question mark and hash become %2F, %3F and %23.
TEST(VeltoRegistryTest, LoginUrlEscapesTheLoginAsOneSegmentAndDropsATrailingSlash) {
  struct Case {
    const char* registry;
    const char* login;
    const char* url;
  };
  const Case cases[] = {
      {"http://127.0.0.1:4873", "ann", "http://127.0.0.1:4873/-/user/org.couchdb.user:ann"},
      {"http://127.0.0.1:4873/", "ann", "http://127.0.0.1:4873/-/user/org.couchdb.user:ann"},
      {"https://r.example/npm//", "ann", "https://r.example/npm/-/user/org.couchdb.user:ann"},
      {"https://r.example", "a b", "https://r.example/-/user/org.couchdb.user:a%20b"},
      {"https://r.example", "a/b", "https://r.example/-/user/org.couchdb.user:a%2Fb"},
      {"https://r.example", "\xc3\xbc", "https://r.example/-/user/org.couchdb.user:%C3%BC"},
      {"https://r.example", "../admin?x#y", "https://r.example/-/user/org.couchdb.user:..%2Fadmin%3Fx%23y"},
  };
  for (const Case& c : cases) EXPECT_EQ(VeltoRegistry::LoginUrl(c.registry, c.login), c.url) << c.login;
}

TEST(VeltoRegistryTest, LoginsThatCannotTravelSafelyAreRefused) {
  struct Case {
    const char* registry;
    const char* login;
    const char* password;
    const char* refusal;  // a part of the reason; empty: sent
  };
  const Case cases[] = {
      {"http://127.0.0.1:4873", "ann", "pw", ""},    {"http://localhost:4873", "ann", "pw", ""},
      {"https://r.example", "ann", "", ""},          {"https://r.example", "a:b", "pw", "':'"},
      {"http://r.example", "ann", "pw", "loopback"}, {"http://10.0.0.2:4873", "ann", "pw", "loopback"},
      {"https://r.example", "\xff", "pw", "UTF-8"},  {"https://r.example", "ann", "\xc3", "UTF-8"},
  };
  for (const Case& c : cases) {
    const std::string reason = VeltoRegistry::CheckLogin(c.registry, c.login, c.password);
    if (*c.refusal == 0) {
      EXPECT_EQ(reason, "") << c.registry << " " << c.login;
    } else {
      // Only a telling part of the reason is matched, so its wording can change without breaking
      // the table.
      EXPECT_NE(reason.find(c.refusal), std::string::npos) << c.registry << " " << c.login << ": " << reason;
    }
  }
}

TEST(VeltoRegistryTest, LoginRequestIsExactlyNameThenPassword) {
  std::string json;
  // The additional parentheses are needed: the preprocessor would otherwise split the macro
  // argument at the comma inside the braces.
  ASSERT_TRUE((VeltoRegistry::LoginRequest{"ann", "p\"w\\\n"}.ToJson(json)));
  EXPECT_EQ(json, R"({"name":"ann","password":"p\"w\\\n"})");
  // A lone 0xff byte is not valid UTF-8, so the conversion reports failure instead of producing
  // altered text.
  EXPECT_FALSE((VeltoRegistry::LoginRequest{"ann", "\xff"}.ToJson(json)));
}

TEST(PasswordStringTest, FakeShowsOneAsteriskPerCharacter) {
  EXPECT_EQ(PasswordString("correcthorse").Fake(), "************");
  EXPECT_EQ(PasswordString().Fake(), "");
  // Five bytes but three characters: each two-byte letter gets one asterisk, so the mask follows
  // characters, not bytes.
  EXPECT_EQ(PasswordString("\xc3\xbc\xc3\xbc!").Fake(), "***");
  PasswordString p;
  p.Value("s3cret");
  const std::string& plain = p;
  EXPECT_EQ(plain, "s3cret");
}

// Logins against the loopback test server: what goes on the wire and how each ending is reported.
struct VeltoRegistryLoopbackTest : ::testing::Test {
  // transport has its initializer and is ready before this body runs. The fixture keeps its own
  // reference to it, which lets a test ask how many transfers are still active.
  VeltoRegistryLoopbackTest() { previous = platform::Http::SetTransport(transport); }
  ~VeltoRegistryLoopbackTest() override { platform::Http::SetTransport(previous); }

  // Starts a login and sorts the reply bodies into ok and failed. Their sizes therefore count the
  // callbacks, and a second ending would show as an extra entry.
  void Auth(const std::string& registry, const std::string& login, const std::string& password,
            WebRequestOptions options = {}) {
    VeltoRegistry::Auth(registry, login, password,
                        WebHelper::OnText([this](const std::string& b) { ok.push_back(b); }),
                        WebHelper::OnText([this](const std::string& b) { failed.push_back(b); }), options);
  }
  bool Answered() const { return ok.size() + failed.size() > 0; }
  // Counts the temporary objects that carry running logins: one while a login is under way, none
  // once it has ended.
  size_t Hosts() { return ctx.engine().FindObjectsOfType<toolkit::timing::TempBehaviour>(true).size(); }

  tether::testing::TraceRecorder trace;
  tether::testing::SceneTestContext ctx;
  std::shared_ptr<platform::HttpTransport> transport =
      std::make_shared<platform::CurlHttpTransport>(platform::CurlHttpSettings{.useSystemProxy = false});
  std::shared_ptr<platform::HttpTransport> previous;
  std::vector<std::string> ok;
  std::vector<std::string> failed;
};

TEST_F(VeltoRegistryLoopbackTest, SendsExactlyTheLoginPutAndSurvivesASceneLoad) {
  LoopbackServer server([](const std::string&) {
    return HttpReply(201, "Created", R"({"ok":"user 'ann' created","token":"T0KEN-abc"})");
  });
  Auth(server.Url("/"), "ann", "hunter2");
  EXPECT_EQ(Hosts(), 1u);
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Next"}]})"));  // the host is not the scene's
  ASSERT_TRUE(StepUntil(ctx, [&] { return Answered(); }));
  // The additional steps give a second callback time to appear and the finished host time to be
  // removed before both are checked.
  ctx.Step(2);
  EXPECT_EQ(ok, std::vector<std::string>{R"({"ok":"user 'ann' created","token":"T0KEN-abc"})"});
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(Hosts(), 0u);

  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string seen = server.Requests()[0];
  const std::string body = R"({"name":"ann","password":"hunter2"})";
  // The 4 keeps the blank line in the head, so even the last header is followed by a line break
  // and the search below can match whole lines.
  const std::string head = seen.substr(0, seen.find("\r\n\r\n") + 4);
  // rfind with position 0 can match only at the very start, which makes it a starts-with test.
  EXPECT_EQ(head.rfind("PUT /-/user/org.couchdb.user:ann HTTP/1.1\r\n", 0), 0u) << seen;
  for (const char* line : {"Content-Type: application/json", "Accept: application/json",
                           "Authorization: Basic YW8dQwu4psUdjjC=", "Content-Length: 35"})
    EXPECT_NE(head.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line << "\n" << head;
  EXPECT_EQ(seen.substr(head.size()), body);
  for (const char* secret : {"hunter2", "YW8dQwu4psUdjjC=", "T0KEN-abc"}) ExpectNowhere(secret, trace);
}

TEST_F(VeltoRegistryLoopbackTest, ARedirectToAnotherHostIsNotFollowed) {
  LoopbackServer other([](const std::string&) { return HttpReply(201, "Created", "{}"); });
  // A 307 asks the client to repeat the same method and body at the new address, so following it
  // would hand the password to the other server. That server differs only by its port, which is
  // enough to make it another origin.
  LoopbackServer server([&](const std::string&) {
    return HttpReply(307, "Temporary", "", "Location: " + other.Url("/-/user/org.couchdb.user:ann") + "\r\n");
  });
  Auth(server.Url(""), "ann", "hunter2");
  ASSERT_TRUE(StepUntil(ctx, [&] { return Answered(); }));
  ctx.Step(2);
  EXPECT_TRUE(ok.empty());
  EXPECT_EQ(failed.size(), 1u);
  EXPECT_TRUE(other.Requests().empty()) << "neither the Authorization header nor the password follow";
}

TEST_F(VeltoRegistryLoopbackTest, RefusedAndUnansweredLoginsFailOnceWithNoBody) {
  struct Case {
    const char* what;
    std::string registry;
    std::string login;
    WebRequestOptions options{};
  };
  // A handler that returns an empty string sends no reply, so the request stays open until its own
  // timeout.
  LoopbackServer silent([](const std::string&) { return std::string(); });
  const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
  const Case cases[] = {
      {"a login with a colon", silent.Url(""), "a:b"},
      {"plain http to another machine", "http://192.0.2.1:4873", "ann"},
      {"a closed port", closed, "ann"},
      {"a server that never answers", silent.Url(""), "ann", {.timeoutSeconds = 0.3f}},
  };
  // The cases share one fixture, so the records are cleared for each, and each must leave no host
  // behind for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ok.clear();
    failed.clear();
    Auth(c.registry, c.login, "hunter2", c.options);
    // Even a login refused before anything is sent must report from a later step, so callers can
    // finish their own setup before a callback runs.
    EXPECT_FALSE(Answered()) << "never inside the call";
    ASSERT_TRUE(StepUntil(ctx, [&] { return Answered(); }));
    ctx.Step(2);
    EXPECT_TRUE(ok.empty());
    // One entry, and it is empty: the failure was reported once and there was no reply to pass on.
    EXPECT_EQ(failed, std::vector<std::string>{""});
    EXPECT_EQ(Hosts(), 0u);
  }
  // Only the timed-out login reached the silent server: the refused ones sent nothing.
  EXPECT_EQ(silent.Requests().size(), 1u);
  ExpectNowhere("hunter2", trace);
}

TEST_F(VeltoRegistryLoopbackTest, ADestroyedHostStillEndsTheLoginWithOneFailure) {
  LoopbackServer silent([](const std::string&) { return std::string(); });
  Auth(silent.Url(""), "ann", "hunter2");
  // Stepping first lets the request get under way, so the host is destroyed in the middle of a
  // transfer.
  ctx.Step(2);
  auto hosts = ctx.engine().FindObjectsOfType<toolkit::timing::TempBehaviour>(true);
  ASSERT_EQ(hosts.size(), 1u);
  hosts[0]->Destroy();
  ctx.Step(3);
  EXPECT_TRUE(ok.empty());
  EXPECT_EQ(failed, std::vector<std::string>{""});
  // Reporting the failure is not enough: the transfer itself must be dropped too, or it would go
  // on without an owner.
  EXPECT_EQ(transport->ActiveCount(), 0u);
}

}  // namespace
}  // namespace toolkit::web
