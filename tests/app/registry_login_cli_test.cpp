// The tether-registry-login executable: its exit status for each ending, and the password read from
// standard input only.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/services/loopback_server.h"

#ifdef TETHER_REGISTRY_LOGIN_EXE
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RegistryLoginCliTest : public ::testing::Test {
 protected:
  RegistryLoginCliTest()
      : dir(fs::temp_directory_path() / ("tether-login-cli-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~RegistryLoginCliTest() override { fs::remove_all(dir); }

  // `args` are already quoted for the shell; the password goes in through a file on standard input.
  CliRun Login(const std::string& args, const std::string& password) {
    std::ofstream(dir / "in") << password;
    const std::string cmd = std::string(TETHER_REGISTRY_LOGIN_EXE) + " " + args + " < '" +
                            (dir / "in").string() + "' > '" + (dir / "out").string() + "' 2> '" +
                            (dir / "err").string() + "'";
    CliRun run;
    const int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir / "out");
    run.err = Slurp(dir / "err");
    EXPECT_EQ(run.out.find(password.empty() ? "\x01" : password), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find(password.empty() ? "\x01" : password), std::string::npos) << run.err;
    return run;
  }

  fs::path dir;
};

TEST_F(RegistryLoginCliTest, BadArgumentsAndNoAnswerExitWithTwo) {
  const std::string closed =
      "http://127.0.0.1:" + std::to_string(platform::testing::LoopbackServer::ClosedPort());
  struct Case {
    const char* what;
    std::string args;
    std::string err;  // a part of standard error
  };
  const Case cases[] = {
      {"no arguments", "", "usage"},
      {"no login", "'" + closed + "'", "usage"},
      {"a login with a colon", "'" + closed + "' 'a:b'", "':'"},
      {"plain http to another machine", "'http://192.0.2.1:4873' ann", "loopback"},
      {"a closed port", "'" + closed + "' ann", "no answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliRun run = Login(c.args, "hunter2-secret");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

TEST_F(RegistryLoginCliTest, PrintsTheAnswerAndTellsARefusalFromSuccess) {
  platform::testing::LoopbackServer server([](const std::string& request) {
    const bool right = request.find("Authorization: Basic YW5uOmh1bnRlcjItc2VjcmV0") != std::string::npos;
    return right ? platform::testing::HttpReply(201, "Created", R"({"ok":"in","token":"abc"})")
                 : platform::testing::HttpReply(401, "Unauthorized", R"({"error":"unauthorized access"})");
  });
  CliRun ok = Login("'" + server.Url("/") + "' ann", "hunter2-secret\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "{\"ok\":\"in\",\"token\":\"abc\"}\n");
  CliRun refused = Login("'" + server.Url("/") + "' ann", "wrong-secret");
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(refused.out, "{\"error\":\"unauthorized access\"}\n");
}

TEST_F(RegistryLoginCliTest, AgainstARealRegistry) {
  const char* registry = std::getenv("TETHER_TEST_REGISTRY");
  if (!registry || !*registry)
    GTEST_SKIP() << "no test registry: TETHER_TEST_REGISTRY is not set (./test starts one with "
                    "tools/registry-server.sh)";
  const std::string login =
      "tether-cli-" + std::to_string(::getpid()) + "-" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000000);
  CliRun created = Login(std::string("'") + registry + "' '" + login + "'", "correct-horse-7");
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_NE(created.out.find("token"), std::string::npos) << created.out;
  CliRun wrong = Login(std::string("'") + registry + "' '" + login + "'", "wrong-horse-7");
  EXPECT_EQ(wrong.status, 1) << wrong.err;
}

}  // namespace
#endif
