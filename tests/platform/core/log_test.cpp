// The debug channel stays out of the kept log: a line written every frame must not crowd out the level
// events that tests and the trace read.
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct LogTest : ::testing::Test {
  LogTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~LogTest() override { Log::Clear(); }
};

TEST_F(LogTest, DebugLinesReachOnlyDebugSinksAndNeverPushOutKeptLines) {
  std::vector<std::string> kept;
  int debugLines = 0;
  std::string lastDebug;
  const int sink = Log::AddSink([&](const LogLine& l) { kept.push_back(l.text); });
  const int debugSink = Log::AddDebugSink([&](std::string_view text) {
    ++debugLines;
    lastDebug = text;
  });

  Log::Info("Level started");
  // More lines than the kept log holds before it drops its oldest half.
  for (int frame = 0; frame < 150000; ++frame) Log::Debug("frame " + std::to_string(frame));
  Log::Info("Level complete");

  ASSERT_EQ(Log::Lines().size(), 2u);
  EXPECT_EQ(Log::Lines()[0].text, "Level started");
  EXPECT_EQ(Log::Lines()[1].text, "Level complete");
  EXPECT_FALSE(Log::Contains("frame "));
  EXPECT_EQ(kept, (std::vector<std::string>{"Level started", "Level complete"}));
  EXPECT_EQ(debugLines, 150000);
  EXPECT_EQ(lastDebug, "frame 149999");

  Log::RemoveDebugSink(debugSink);
  Log::RemoveSink(sink);
  Log::Debug("after removal");
  EXPECT_EQ(debugLines, 150000);
}

TEST_F(LogTest, ADebugSinkThatWritesDebugLinesDoesNotRecurse) {
  int calls = 0;
  const int id = Log::AddDebugSink([&](std::string_view) {
    ++calls;
    Log::Debug("from the sink");
  });
  Log::Debug("once");
  EXPECT_EQ(calls, 1);
  Log::RemoveDebugSink(id);
}

}  // namespace
}  // namespace platform
