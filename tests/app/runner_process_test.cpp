// The real executables: what they refuse, when they stop, where their output goes, what they load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of its own per test and process (tests run in parallel, and other runs share the temporary
// folder), removed when the test ends.
struct Scratch {
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::path(::testing::TempDir()) /
           (std::string("tether_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Runs tether with `args`; `env` goes before the command (VAR=value ..., or `env -u VAR`).
Result Tether(const std::string& args, const std::string& env = "") {
  static int n = 0;
  const fs::path base = fs::path(::testing::TempDir()) /
                        ("tether_run_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  // `timeout`: a run that hangs fails the test instead of the whole suite.
  const std::string cmd = env + " timeout 120 " + TETHER_EXE + " " + args + " >" + base.string() + ".out 2>" +
                          base.string() + ".err";
  const int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(base.string() + ".out");
  r.err = Slurp(base.string() + ".err");
  fs::remove(base.string() + ".out");
  fs::remove(base.string() + ".err");
  return r;
}

fs::path Content() {
  const char* c = std::getenv("TETHER_CONTENT");
  return c && *c ? fs::path(c) : fs::path("content");
}

fs::path CopyContent(const fs::path& dir) {
  fs::create_directories(dir);
  fs::copy(Content(), dir / "content", fs::copy_options::recursive);
  return dir / "content";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The trace without its log lines (those name the video driver and the like).
std::string GameEvents(const fs::path& trace) {
  std::string out;
  for (const std::string& line : Lines(Slurp(trace)))
    if (line.find("\"event\":\"Log\"") == std::string::npos) out += line + "\n";
  return out;
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(RunnerProcessTest, InputsThatAreNotBoundedRegularFilesAreRefusedInOneLine) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  fs::create_directories(dir / "prefs-folder");
  Write(dir / "far.jsonl", "{\"frame\":1099511627776,\"quit\":true}\n");
  const fs::path content = CopyContent(dir);
  fs::remove(content / "scenes/Sandbox.json");
  ASSERT_EQ(::mkfifo((content / "scenes/Sandbox.json").c_str(), 0600), 0);
  const std::string d = dir.string();

  struct Case {
    std::string args, env, reason;
  };
  const Case cases[] = {
      {"--headless --input /dev/zero", "", "/dev/zero: is a device, not a regular file"},
      {"--headless --input " + d + "/folder", "", d + "/folder: is a directory"},
      {"--headless --input " + d + "/fifo", "", d + "/fifo: is a pipe"},
      {"--headless --input " + d + "/far.jsonl", "", "far.jsonl:1: \"frame\" must be a frame number"},
      {"--headless --frames 3 --prefs /dev/zero", "", "--prefs /dev/zero: is not a regular file"},
      {"--headless --frames 3 --prefs " + d + "/prefs-folder", "", "prefs-folder: is a directory"},
      {"--headless --demo --trace /dev/full", "", "--trace /dev/full: cannot be written: No space left"},
      {"--headless --demo --record /dev/full", "", "--record /dev/full: cannot be written: No space left"},
      {"--headless --frames 0", "", "--frames needs a frame count from 1 to 1000000, got '0'"},
      {"--headless --frames 4294967301", "", "got '4294967301'"},
      {"--headless --sandbox --frames 3", "TETHER_CONTENT=" + content.string(), "Sandbox.json: is a pipe"},
  };
  for (const Case& c : cases) {
    Result r = Tether(c.args, c.env);
    EXPECT_EQ(r.code, 2) << c.args;
    // One line says why; before it only the engine log's own error lines, if any.
    const std::vector<std::string> err = Lines(r.err);
    ASSERT_FALSE(err.empty()) << c.args;
    EXPECT_EQ(err.back().rfind("tether: ", 0), 0u) << c.args << "\n" << r.err;
    EXPECT_NE(err.back().find(c.reason), std::string::npos) << c.args << "\n" << r.err;
    for (size_t i = 0; i + 1 < err.size(); ++i) EXPECT_EQ(err[i].rfind("[error] ", 0), 0u) << r.err;
  }
  // Refused, not set aside as a damaged store.
  EXPECT_TRUE(fs::is_directory(dir / "prefs-folder"));
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

TEST(RunnerProcessTest, AnUnknownFlagShowsTheUsageAndHelpHasALinePerFlag) {
  Result bad = Tether("--headless --bogus");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err.rfind("tether: unknown argument '--bogus'\nusage: tether", 0), 0u) << bad.err;
  Result help = Tether("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* flag : {"--headless ", "--demo ", "--scene N ", "--level N ", "--sandbox ", "--frames N ",
                           "--dt SECONDS ", "--input FILE ", "--prefs FILE ", "--trace FILE|- ", "--seed N ",
                           "--screen W H ", "--record FILE ", "--screenshot FILE ", "--help, -h "}) {
    int lines = 0;
    for (const std::string& line : Lines(help.out)) lines += line.rfind(std::string("  ") + flag, 0) == 0;
    EXPECT_EQ(lines, 1) << flag;
  }
}

TEST(RunnerProcessTest, ContentTheSceneNeedsIsAContentError) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  struct Case {
    const char* file;      // under resources/
    const char* contents;  // null: removed
    const char* names;     // in the error
  };
  const Case cases[] = {
      {"WindowManager.json", "{ broken", "WindowManager.json: line 1, column 3: malformed JSON"},
      {"WindowManager.json", nullptr, "WindowManager.json: does not exist"},
      {"WindowManager.json", R"({"objects": [{"name": "WindowManager"}]})",
       "Failed to instantiate WindowManager!"},
      {"Windows/JoystickWindow.json", "[1, 2", "JoystickWindow.json: line 1, column 6: malformed JSON"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const fs::path content = CopyContent(dir / std::to_string(i++));
    if (c.contents) {
      Write(content / "resources" / c.file, c.contents);
    } else {
      fs::remove(content / "resources" / c.file);
    }
    Result r = Tether("--headless --demo", "TETHER_CONTENT=" + content.string());
    EXPECT_EQ(r.code, 2) << c.file;
    EXPECT_EQ(r.out, "") << c.file << ": the run went on";
    const std::vector<std::string> err = Lines(r.err);
    ASSERT_FALSE(err.empty()) << c.file;
    EXPECT_EQ(err.back().rfind("tether: content error: ", 0), 0u) << r.err;
    EXPECT_NE(err.back().find(c.names), std::string::npos) << r.err;
    // The engine log's errors reach stderr, not only the trace.
    EXPECT_EQ(err.front().rfind("[error] ", 0), 0u) << r.err;
  }
  Result intact =
      Tether("--headless --demo --frames 30", "TETHER_CONTENT=" + CopyContent(dir / "ok").string());
  EXPECT_EQ(intact.code, 0) << intact.err;
  EXPECT_EQ(intact.err, "");
}

TEST(RunnerProcessTest, AReplayRunsToItsEndAndTheSummarySaysWhyItStopped) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  const std::string touch =
      "{\"frame\":30,\"touch\":{\"id\":0,\"phase\":\"began\",\"x\":540,\"y\":600}}\n"
      "{\"frame\":40,\"touch\":{\"id\":0,\"phase\":\"ended\",\"x\":540,\"y\":700}}\n";
  Write(dir / "touch.jsonl", touch);
  Write(dir / "quit.jsonl", touch + "{\"frame\":20,\"quit\":true}\n");
  Write(dir / "escape.jsonl", touch + "{\"frame\":5,\"key\":\"Escape\",\"down\":true}\n");
  const std::string p = " --prefs " + (dir / "prefs.json").string() + " --input " + dir.string();
  struct Case {
    std::string args, frames, reason;
  };
  const Case cases[] = {
      {p + "/touch.jsonl", "frames 161,",
       "stopped: the replay's last event is at frame 40, then 120 frames to settle"},
      {p + "/touch.jsonl --frames 10", "frames 10,", "stopped: --frames 10 reached"},
      {p + "/quit.jsonl", "frames 21,", "stopped: the replay quits at frame 20"},
      {p + "/escape.jsonl", "frames 6,", "stopped: Escape pressed at frame 5"},
      {"--demo", "frames 781,", "stopped: the replay quits at frame 780"},
  };
  for (const Case& c : cases) {
    Result r = Tether("--headless " + c.args);
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out.rfind(c.frames, 0), 0u) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.reason + "\n"), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST(RunnerProcessTest, WithTheTraceOnStdoutStdoutHoldsOnlyJsonLines) {
  Result r = Tether("--headless --demo --trace -");
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GT(lines.size(), 10u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.front(), '{') << line;
    EXPECT_EQ(line.back(), '}') << line;
    EXPECT_NE(line.find("\"event\":"), std::string::npos) << line;
  }
  EXPECT_EQ(r.err.rfind("frames 781, simulated 13.02 s\n", 0), 0u) << r.err;
}

// Recording takes the input of every mode, so a headless or demo run can be recorded and played back.
TEST(RunnerProcessTest, AHeadlessDemoCanBeRecordedAndPlayedBack) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  const std::string d = dir.string();
  Result rec = Tether("--headless --demo --record " + d + "/rec.jsonl --trace " + d + "/demo.jsonl");
  ASSERT_EQ(rec.code, 0) << rec.err;
  Result play = Tether("--headless --sandbox --input " + d + "/rec.jsonl --trace " + d +
                       "/play.jsonl --prefs " + d + "/prefs.json");
  ASSERT_EQ(play.code, 0) << play.err;
  const std::string a = GameEvents(dir / "demo.jsonl");
  EXPECT_NE(a.find("\"event\":\"Explosion\""), std::string::npos);
  EXPECT_EQ(a, GameEvents(dir / "play.jsonl"));
  EXPECT_EQ(Lines(play.out).front(), Lines(rec.out).front());  // frames and simulated time
}

// --level starts a level as a fresh store would, in memory: the saved progress in --prefs' absence is left
// alone. --sandbox plays the yard outside the level list, which the stored level never replaces.
TEST(RunnerProcessTest, LevelAndSandboxPickTheFirstSceneAndKeepIt) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  const std::string d = dir.string();
  Result level =
      Tether("--headless --level 1 --frames 20 --trace " + d + "/level.jsonl", "XDG_DATA_HOME=" + d);
  ASSERT_EQ(level.code, 0) << level.err;
  const std::string levelTrace = GameEvents(dir / "level.jsonl");
  EXPECT_NE(levelTrace.find("\"event\":\"SceneLoaded\",\"frame\":0,\"index\":1"), std::string::npos)
      << levelTrace;
  EXPECT_EQ(levelTrace.find("\"SceneLoaded\"", levelTrace.find("\"SceneLoaded\"") + 1), std::string::npos)
      << "the level's scene was swapped";
  for (auto& e : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("prefs"), std::string::npos) << e.path() << " was written";

  Result sandbox = Tether("--headless --sandbox --frames 20 --trace " + d + "/sandbox.jsonl --prefs " + d +
                          "/stored.json");
  ASSERT_EQ(sandbox.code, 0) << sandbox.err;
  const std::string sandboxTrace = GameEvents(dir / "sandbox.jsonl");
  EXPECT_NE(sandboxTrace.find("\"index\":-1,\"name\":\"scenes/Sandbox.json\""), std::string::npos)
      << sandboxTrace;
  EXPECT_EQ(sandboxTrace.find("\"index\":0"), std::string::npos) << "free play was swapped for a level";
}

TEST(RunnerProcessTest, AHeadlessRunLoadsNoDesktopLibrary) {
  Result r = Tether("--headless --demo --frames 2", "LD_DEBUG=files");
  ASSERT_EQ(r.code, 0);
  ASSERT_NE(r.err.find("libstdc++"), std::string::npos) << "the loader's report is missing";
  for (const char* lib : {"libSDL2", "libGL", "libEGL", "libfreetype", "libX11", "libwayland"})
    EXPECT_EQ(r.err.find(lib), std::string::npos) << lib << " was loaded";
}

}  // namespace

#if TETHER_HAS_DESKTOP
namespace {
// SDL and the GL driver report leaks of their own at exit.
const std::string kDesktopEnv = "ASAN_OPTIONS=detect_leaks=0";

// The demo's input with uneven recorded deltas, as a session on a real display has.
void WriteUnevenReplay(const fs::path& path, int frames) {
  std::string text = Slurp(Content() / "replays/demo.jsonl");
  const double deltas[] = {0.0121, 0.0255, 0.0167, 0.0342, 0.0098};
  for (int f = 0; f < frames; ++f)
    text += "{\"frame\":" + std::to_string(f) + ",\"dt\":" + std::to_string(deltas[f % 5]) + "}\n";
  Write(path, text);
}

TEST(RunnerProcessTest, AScreenshotRunFollowsTheRecordedDeltasAsHeadlessDoes) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  const std::string d = dir.string();
  WriteUnevenReplay(dir / "uneven.jsonl", 200);
  const std::string common = " --sandbox --frames 200 --input " + d + "/uneven.jsonl";
  Result shot = Tether(
      "--screenshot " + d + "/shot.png --trace " + d + "/shot.jsonl --prefs " + d + "/p1.json" + common,
      kDesktopEnv);
  ASSERT_EQ(shot.code, 0) << shot.err;
  EXPECT_TRUE(fs::file_size(dir / "shot.png") > 0);
  Result headless = Tether("--headless --trace " + d + "/headless.jsonl --prefs " + d + "/p2.json" + common);
  ASSERT_EQ(headless.code, 0) << headless.err;
  const std::string a = GameEvents(dir / "shot.jsonl");
  EXPECT_NE(a.find("\"event\":\"Launch\""), std::string::npos);
  EXPECT_EQ(a, GameEvents(dir / "headless.jsonl"));
}

// A replay that taps a button (the level's start window) taps it in the window too: the game sees the same
// screen drawn at half size.
TEST(RunnerProcessTest, AReplayTapsTheSameButtonInTheWindowAsHeadless) {
  const Scratch scratch;
  const std::string d = scratch.path.string();
  const std::string replay = (fs::current_path() / "content/replays/levels/Level01.win.jsonl").string();
  const std::string common = " --frames 90 --input " + replay;
  Result shot = Tether("--screenshot " + d + "/shot.png --trace " + d + "/shot.jsonl" + common, kDesktopEnv);
  ASSERT_EQ(shot.code, 0) << shot.err;
  Result headless = Tether("--headless --trace " + d + "/headless.jsonl" + common);
  ASSERT_EQ(headless.code, 0) << headless.err;
  const std::string a = GameEvents(scratch.path / "shot.jsonl");
  EXPECT_NE(a.find("\"event\":\"WindowClosed\",\"frame\":23"), std::string::npos) << a;
  EXPECT_NE(a.find("\"OnLevelStarted\""), std::string::npos) << a;
  EXPECT_EQ(a, GameEvents(scratch.path / "headless.jsonl"));
}

// The shot is of the last frame, even when a quit or Escape in the replay ends the run before --frames;
// either ends it cleanly.
TEST(RunnerProcessTest, AScreenshotIsWrittenWhenTheReplayEndsTheRunEarly) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  const char* const replays[] = {"{\"frame\":9,\"quit\":true}\n",
                                 "{\"frame\":9,\"key\":\"Escape\",\"down\":true}\n"};
  int i = 0;
  for (const char* replay : replays) {
    const std::string name = std::to_string(i++);
    Write(dir / (name + ".jsonl"), replay);
    Result r = Tether("--screenshot " + dir.string() + "/" + name + ".png --frames 60 --input " +
                          dir.string() + "/" + name + ".jsonl --prefs " + dir.string() + "/p.json",
                      kDesktopEnv);
    EXPECT_EQ(r.code, 0) << replay << r.err;
    EXPECT_TRUE(fs::exists(dir / (name + ".png"))) << replay;
  }
}

TEST(RunnerProcessTest, WithoutAUsableDisplayAWindowRunFallsBackToTheHeadlessDemoInOneLine) {
  const std::string clean = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kDesktopEnv;
  struct Case {
    std::string env, reason;
  };
  const Case cases[] = {
      {clean, "no window (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {clean + " DISPLAY=:8765", "no window (the display cannot be used: "},
  };
  for (const Case& c : cases) {
    Result r = Tether("--frames 5", c.env);
    EXPECT_EQ(r.code, 0) << c.env << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("tether: " + c.reason, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line:\n" << r.err;
    EXPECT_NE(r.err.find("running the demo headless instead"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind("frames 5,", 0), 0u) << r.out;
  }
}

// What a person watches in the window is what the headless run computes.
TEST(RunnerProcessTest, TheDemoInTheWindowPlaysAsItDoesHeadless) {
  const Scratch scratch;
  const fs::path& dir = scratch.path;
  const std::string d = dir.string();
  Result window =
      Tether("--demo --frames 30 --trace " + d + "/window.jsonl", kDesktopEnv + " SDL_VIDEODRIVER=offscreen");
  ASSERT_EQ(window.code, 0) << window.err;
  EXPECT_NE(Slurp(dir / "window.jsonl").find("Desktop: offscreen"), std::string::npos)
      << "no window was opened";
  EXPECT_EQ(window.out.rfind("frames 30,", 0), 0u) << window.out;
  Result headless = Tether("--headless --demo --frames 30 --trace " + d + "/headless.jsonl");
  ASSERT_EQ(headless.code, 0) << headless.err;
  EXPECT_EQ(GameEvents(dir / "window.jsonl"), GameEvents(dir / "headless.jsonl"));
}
}  // namespace
#endif

// The player's progress that cannot be written is never a success: the won level's index is lost.
TEST(RunnerProcessTest, AHeadlessRunWhoseLastSaveFailedExitsTwoAndSaysWhere) {
  Scratch scratch;
  const fs::path dir = scratch.path;
  Write(dir / "blocker", "a file where the preferences folder should be");
  // The debug key wins the level, which stores the next level index.
  Write(
      dir / "win.jsonl",
      "{\"frame\":5,\"key\":\"Keypad0\",\"down\":true}\n{\"frame\":6,\"key\":\"Keypad0\",\"down\":false}\n");
  const std::string blocked = (dir / "blocker" / "prefs.json").string();
  Result r = Tether("--headless --frames 20 --input " + (dir / "win.jsonl").string() + " --prefs " + blocked);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("the preferences could not be saved"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(blocked), std::string::npos) << r.err;

  Result fine = Tether("--headless --frames 20 --input " + (dir / "win.jsonl").string() + " --prefs " +
                       (dir / "prefs.json").string());
  EXPECT_EQ(fine.code, 0) << fine.err;
  EXPECT_NE(Slurp(dir / "prefs.json").find("currentLevel"), std::string::npos);
}
