// The runner's command line and replay format, and the exit codes of the real executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "app/replay.h"

namespace {
using namespace tether::app;

// Checks the option and replay parsers in process, then starts the built executable through a
// shell and looks at its exit status. Each parser hands back a value or a result flag and fills an
// error string, which the tests print or inspect. In a desktop build, a session recorded through
// the window path is replayed headless, and its trace is compared with that of the input it was
// recorded from.
TEST(OptionsTest, AcceptsTheDocumentedFlags) {
  std::string error;
  auto o =
      ParseOptions({"--headless", "--scene", "1", "--frames", "30", "--dt", "0.02", "--input", "in.jsonl",
                    "--prefs", "p.json", "--trace", "-", "--seed", "7", "--screen", "720", "1280"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(*o->scene, 1);
  EXPECT_EQ(*o->frames, 30);
  EXPECT_FLOAT_EQ(o->dt, 0.02f);
  EXPECT_EQ(o->traceFile, "-");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->screenWidth, 720);
  EXPECT_EQ(o->screenHeight, 1280);
  auto level = ParseOptions({"--headless", "--level", "14"}, error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(*level->level, 14);
  // An option that was not given stays empty, which keeps "no scene" distinct from scene 0.
  EXPECT_FALSE(level->scene);
  auto sandbox = ParseOptions({"--sandbox"}, error);
  ASSERT_TRUE(sandbox) << error;
  EXPECT_TRUE(sandbox->sandbox);
}

TEST(OptionsTest, RejectsBadArgumentsWithOneClearLine) {
  // 4294967301 is 2^32 + 5, so a parser that cut it to 32 bits would accept it as 5 frames.
  // 1000001 is one past the largest count.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},
      {"--frames", "-3"},
      {"--frames", "ten"},
      {"--dt", "0"},
      {"--dt", "nan"},
      {"--dt", "5"},
      {"--scene", "x"},
      {"--level", "-1"},
      {"--level"},
      {"--level", "2", "--scene", "1"},
      {"--sandbox", "--level", "2"},
      {"--screen", "100"},
      {"--screen", "0", "100"},
      {"--seed", "-1"},
      {"--what"},
      {"--trace", ""},
      // One range-checked frame count: 0 is no "unlimited", and nothing wraps into a small count.
      {"--frames", "0"},
      {"--frames", "4294967301"},
      {"--frames", "1000001"},
      {"--frames", "+5"},
      {"--frames", " 5"},
      {"--frames", "5x"},
      {"--watch", "--headless"},
      {"--frame-times", "--headless"},
      {"--watch", "--screenshot", "a.png"},
      {"--fingerprint", "a.json", "--check-fingerprint", "b.json"},
      {"--check-fingerprint", ""}};
  for (auto& args : bad) {
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(OptionsTest, FrameCountLimitsAreInclusive) {
  std::string error;
  for (const char* n : {"1", "1000000"}) {
    auto o = ParseOptions({"--frames", n}, error);
    ASSERT_TRUE(o) << n << ": " << error;
    EXPECT_EQ(*o->frames, std::stoll(n));
  }
  // Frames count from 0, so the longest run of 1000000 frames ends at frame 999999, the last one a
  // replay may name.
  std::vector<ReplayEvent> events;
  ASSERT_TRUE(ParseReplay(R"({"frame":999999,"quit":true})", "r.jsonl", events, error)) << error;
  EXPECT_EQ(events[0].frame, kMaxFrames - 1);
}

TEST(ReplayTest, ParsesEveryKindAndSortsByFrameKeepingOrder) {
  std::vector<ReplayEvent> events;
  std::string error;
  ASSERT_TRUE(ParseReplay(R"({"frame":31,"key":"LeftShift","down":true}
{"frame":30,"touch":{"id":0,"phase":"began","x":540,"y":600}}

{"frame":30,"touch":{"id":0,"phase":"moved","x":545,"y":610}}
{"frame":40,"mouse":{"button":0,"down":true,"x":1,"y":2}}
{"frame":41,"mouse":{"x":3,"y":4}}
{"frame":42,"scroll":{"x":0,"y":1}}
{"frame":43,"quit":true})",
                          "r.jsonl", events, error))
      << error;
  // Eight lines give seven events because the blank one is skipped. The two events of frame 30
  // move ahead of frame 31 and stay in written order, "began" before "moved"; swapping them would
  // move a touch that has not started.
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].phase, "began");
  EXPECT_EQ(events[1].phase, "moved");
  EXPECT_EQ(events[2].key, "LeftShift");
  // Index 4 is frame 41, whose mouse object has no button and therefore reads as a plain move.
  EXPECT_EQ(events[4].kind, ReplayEvent::Kind::MouseMove);
  // What the recorder writes reads back the same.
  std::string again;
  for (auto& e : events) again += FormatReplayEvent(e) + "\n";
  std::vector<ReplayEvent> round;
  ASSERT_TRUE(ParseReplay(again, "again", round, error)) << error;
  EXPECT_EQ(round.size(), events.size());
}

TEST(ReplayTest, MalformedLinesNameFileAndLine) {
  // The large frame numbers catch narrowing: 1099511627776 is 2^40, whose low 32 bits are 0, and
  // 18446744073709551615 is 2^64 - 1, which turns into -1 as a signed 64-bit value.
  const char* bad[] = {"{", "[]", R"({"touch":{"id":0,"phase":"began","x":1,"y":1}})",
                       R"({"frame":-1,"quit":true})",
                       R"({"frame":1,"touch":{"id":0,"phase":"hover","x":1,"y":1}})",
                       R"({"frame":1,"touch":{"id":0,"phase":"began","x":1e300,"y":1}})", R"({"frame":1})",
                       R"({"frame":1,"mouse":{"button":7,"down":true,"x":1,"y":1}})",
                       // A replay cannot ask for more frames than a run may have.
                       R"({"frame":1099511627776,"quit":true})", R"({"frame":1000000,"quit":true})",
                       R"({"frame":18446744073709551615,"quit":true})"};
  for (const char* line : bad) {
    std::vector<ReplayEvent> events;
    std::string error;
    std::string text = std::string("{\"frame\":0,\"quit\":true}\n") + line;
    EXPECT_FALSE(ParseReplay(text, "r.jsonl", events, error)) << line;
    EXPECT_EQ(error.rfind("r.jsonl:2:", 0), 0u) << error;
  }
}

int RunExe(const std::string& args) {
  std::string cmd = std::string(TETHER_EXE) + " " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked. -1 stands for a
  // shell that did not exit normally and matches none of the codes expected here.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunnerProcessTest, ExitCodes) {
  std::string dir = ::testing::TempDir();
  std::string prefs = dir + "/runner_prefs.json";
  EXPECT_EQ(RunExe("--headless --frames 5 --prefs " + prefs), 0);
  EXPECT_EQ(RunExe("--headless --frames nope"), 2);
  EXPECT_EQ(RunExe("--headless --scene 999 --prefs " + prefs), 2);
  EXPECT_EQ(RunExe("--headless --input /nonexistent/replay.jsonl"), 2);
  std::string garbage = dir + "/garbage.jsonl";
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // the executable opens it.
  std::ofstream(garbage) << "\x01\x02 not json\n";
  EXPECT_EQ(RunExe("--headless --input " + garbage), 2);
}

}  // namespace

#if TETHER_HAS_DESKTOP
namespace {
// Leaves out Log events so that traces are compared by their other events only. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::string line, out;
  while (std::getline(in, line))
    if (line.find("\"event\":\"Log\"") == std::string::npos) out += line + "\n";
  return out;
}

// A session recorded through the real window path (offscreen here) plays back headless with the same trace.
TEST(RunnerProcessTest, RecordedDesktopSessionReplaysHeadlessWithTheSameOutcome) {
  // A folder of this process's own: the temporary folder is shared with other test runs on the machine.
  std::string dir = ::testing::TempDir() + "tether_recorded_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string demo = std::string(std::getenv("TETHER_CONTENT") ? std::getenv("TETHER_CONTENT") : "content") +
                     "/replays/demo.jsonl";
  std::string rec = dir + "/recorded.jsonl";
  // Set in front of the command, these reach the window run alone: SDL needs no display, and a
  // leak report cannot change the exit status.
  std::string env = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen ";
  ASSERT_EQ(
      std::system((env + TETHER_EXE + " --screenshot " + dir + "/rec.png --sandbox --frames 200 --input " +
                   demo + " --record " + rec + " --prefs " + dir + "/rec_prefs1.json >/dev/null 2>&1")
                      .c_str()),
      0);
  // Each of the three runs has its own prefs file, so nothing saved by one can alter the next.
  ASSERT_EQ(RunExe("--headless --sandbox --frames 200 --input " + rec + " --trace " + dir +
                   "/t_rec.jsonl --prefs " + dir + "/rec_prefs2.json"),
            0);
  ASSERT_EQ(RunExe("--headless --sandbox --frames 200 --input " + demo + " --trace " + dir +
                   "/t_demo.jsonl --prefs " + dir + "/rec_prefs3.json"),
            0);
  std::string a = ReadAll(dir + "/t_rec.jsonl"), b = ReadAll(dir + "/t_demo.jsonl");
  // Requires a capture in the trace, which also stops two empty traces from passing as equal.
  EXPECT_NE(a.find("OnTargetCaptured"), std::string::npos);
  EXPECT_EQ(a, b);
  std::filesystem::remove_all(dir);
}
}  // namespace
#endif
