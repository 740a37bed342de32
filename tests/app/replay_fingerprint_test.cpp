// Stored replay fingerprints through the real runner and tools/accept-replays: a one-unit move of a barrel
// fails the check naming the frame and the body; accepting stores the new fingerprint and the check passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int code = -1;
  std::string out, err;
};

// A content folder of its own: the shipped templates, the sandbox level alone in the build, the demo replay.
class ReplayFingerprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(::testing::TempDir()) /
            ("tether_fp_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path repo = fs::current_path();
    content_ = root_ / "content";
    fs::create_directories(content_ / "scenes");
    fs::create_directories(content_ / "replays");
    fs::create_symlink(repo / "content" / "resources", content_ / "resources");
    fs::copy_file(repo / "content/scenes/Sandbox.json", content_ / "scenes/Sandbox.json");
    fs::copy_file(repo / "content/replays/demo.jsonl", content_ / "replays/demo.jsonl");
    std::ofstream(content_ / "build.json") << R"({"scenes": ["scenes/Sandbox.json"]})";
    replay_ = (content_ / "replays/demo.jsonl").string();
    print_ = (content_ / "replays/demo.fingerprint.json").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Result Run(const std::string& command) {
    const std::string base = (root_ / ("run" + std::to_string(runs_++))).string();
    const std::string cmd = "TETHER_CONTENT=" + content_.string() + " TETHER_EXE=" + TETHER_EXE +
                            " timeout 300 " + command + " >" + base + ".out 2>" + base + ".err";
    const int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(base + ".out");
    r.err = Slurp(base + ".err");
    return r;
  }
  Result Accept() { return Run((fs::current_path() / "tools/accept-replays").string() + " " + replay_); }
  Result Check() {
    return Run(std::string(TETHER_EXE) + " --headless --input " + replay_ + " --check-fingerprint " + print_);
  }
  void Edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = Slurp(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path root_, content_;
  std::string replay_, print_;
  int runs_ = 0;
};

TEST_F(ReplayFingerprintTest, ABarrelMovedOneUnitFailsNamingFrameAndBodyUntilAccepted) {
  Result none = Check();
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no stored fingerprint"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("tools/accept-replays"), std::string::npos) << none.err;

  Result accepted = Accept();
  ASSERT_EQ(accepted.code, 0) << accepted.err;
  ASSERT_TRUE(fs::exists(print_));
  Result same = Check();
  EXPECT_EQ(same.code, 0) << same.err;

  Edit(content_ / "scenes/Sandbox.json", R"("name": "Barrel D", "position": [-6, 0.6, 8])",
       R"("name": "Barrel D", "position": [-5, 0.6, 8])");
  Result moved = Check();
  EXPECT_EQ(moved.code, 1);
  EXPECT_NE(moved.err.find("the bodies first drift at frame 0"), std::string::npos) << moved.err;
  EXPECT_NE(moved.err.find("at frame 0 body 'Props/Barrel D' moved (now at (-5.000, 0.600, 8.000))"),
            std::string::npos)
      << moved.err;
  EXPECT_NE(moved.err.find("run tools/accept-replays"), std::string::npos) << moved.err;

  ASSERT_EQ(Accept().code, 0);
  Result again = Check();
  EXPECT_EQ(again.code, 0) << again.err;
}

TEST_F(ReplayFingerprintTest, TheStartFileIsAppliedAndRecordedAndAChangedTraceIsNamedByLine) {
  std::ofstream(content_ / "replays/demo.start.json")
      << R"({"args": ["--seed", "4"], "prefs": {"currentLevel": 0}})";
  ASSERT_EQ(Accept().code, 0);
  const std::string stored = Slurp(print_);
  EXPECT_NE(stored.find(R"("args":["--seed","4"])"), std::string::npos) << stored.substr(0, 400);
  EXPECT_EQ(Check().code, 0);

  // The player's first stroke ends ten frames earlier: the trace changes, and the check says where.
  Edit(content_ / "replays/demo.jsonl", R"({"frame":706,)", R"({"frame":696,)");
  Result changed = Check();
  EXPECT_EQ(changed.code, 1);
  EXPECT_NE(changed.err.find("trace line "), std::string::npos) << changed.err;
  EXPECT_NE(changed.err.find("the bodies first drift at frame "), std::string::npos) << changed.err;

  // A damaged fingerprint is no pass: it says so and how to take it again.
  std::ofstream(print_, std::ios::trunc) << R"({"start": {"args": []}, "frames": 10, "trace": ["0 x zz"]})";
  Result damaged = Check();
  EXPECT_EQ(damaged.code, 2);
  EXPECT_NE(damaged.err.find("demo.fingerprint.json: field 'trace': malformed line"), std::string::npos)
      << damaged.err;
  EXPECT_NE(damaged.err.find("run tools/accept-replays"), std::string::npos) << damaged.err;

  std::ofstream(content_ / "replays/demo.start.json", std::ios::trunc)
      << R"({"args": ["--input", "x.jsonl"]})";
  Result refused = Check();
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("demo.start.json: field 'args': --input cannot be set here"), std::string::npos)
      << refused.err;
}

}  // namespace
