/*
 * Checks what the local attribution, analytics and social adapters write: log lines and, once
 * InstallLocalServices is given a record path, one JSON line for an accepted call. Tests make
 * their calls through Services, then read the file back with ReadLines or Line. Keys must appear
 * masked in both outputs, and a refused call leaves a warning but no record. The adapters are
 * shared state, which TearDown resets between tests.
 */
#include "platform/services/local_services.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/services.h"
#include "tests/platform/services/frame_probe.h"
#include "tests/platform/services/temp_folder.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using testing::CountLogLines;

constexpr const char* kToken = "k7pq2vrz5ty8";

class LocalServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { Services::Reset(); }

  tether::testing::EngineFixture fx;
  testing::ServicesTempFolder folder;
  // Built from folder, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path recordPath = folder / "services.jsonl";

  // Reads the file again on each call, so it sees what has been appended so far. Text that isn't
  // valid JSON makes parse throw, which gtest reports as a failure.
  nlohmann::json Line(size_t i) {
    auto lines = testing::ReadLines(recordPath);
    if (i >= lines.size()) {
      ADD_FAILURE() << "record file has " << lines.size() << " lines";
      // A null value still accepts a string key, so the caller's comparison fails normally instead
      // of reading past the end of lines.
      return {};
    }
    return nlohmann::json::parse(lines[i]);
  }
};

TEST_F(LocalServicesTest, AttributionLogsStartUpOnceAndNeverTheTokenInTheClear) {
  InstallLocalServices({.recordPath = recordPath});
  AttributionSdk& sdk = Services::Attribution();
  sdk.Start({.appToken = kToken});
  // A different token shows that the second start changes nothing: one start line in the log, one
  // record in the file, and the mask still ends in 5ty8.
  sdk.Start({.appToken = "zzzzzzzzzzzz"});
  EXPECT_TRUE(sdk.IsStarted());

  EXPECT_EQ(CountLogLines("Attribution: started"), 1);
  EXPECT_TRUE(
      Log::Contains("Attribution: started (app token ********5ty8, production, log level info, "
                    "send in background on)",
                    LogLevel::Info));
  EXPECT_TRUE(Log::Contains("already started", LogLevel::Warning));
  EXPECT_EQ(CountLogLines(kToken), 0);

  auto lines = testing::ReadLines(recordPath);
  ASSERT_EQ(lines.size(), 1u);
  // Searches the raw text, so a leak in a field the checks below don't name is caught too.
  EXPECT_EQ(lines[0].find(kToken), std::string::npos);
  auto line = Line(0);
  EXPECT_EQ(line["service"], "attribution");
  EXPECT_EQ(line["call"], "start");
  EXPECT_EQ(line["appToken"], "********5ty8");
  EXPECT_EQ(line["environment"], "production");
  EXPECT_EQ(line["sendInBackground"], true);
}

TEST_F(LocalServicesTest, AnalyticsKeysAreMaskedAndInitialisationHappensOnce) {
  InstallLocalServices({.recordPath = recordPath});
  AnalyticsSdk& sdk = Services::Analytics();
  sdk.Initialize({.gameKey = "game-key-0123456789", .secretKey = "secret-key-abcdefgh", .build = "1.0"});
  // Already initialised, so this empty config must be ignored; the count below would otherwise be
  // 2.
  sdk.Initialize({});
  EXPECT_EQ(CountLogLines("Analytics: initialised"), 1);
  for (const char* secret : {"game-key-0123456789", "secret-key-abcdefgh"}) {
    EXPECT_EQ(CountLogLines(secret), 0) << secret;
    for (const auto& l : testing::ReadLines(recordPath))
      EXPECT_EQ(l.find(secret), std::string::npos) << secret;
  }
  // 19 characters: 15 stars and the last four.
  EXPECT_EQ(Line(0)["secretKey"], "***************efgh");
}

TEST_F(LocalServicesTest, EveryRequestIsLoggedAndAppendedAsOneJsonLine) {
  InstallLocalServices({.recordPath = recordPath});
  // Moves off frame 0 first, so a record that left its frame at the default would fail the check
  // for 3.
  fx.Step(3);
  Services::Attribution().Start({.appToken = kToken, .environment = AttributionEnvironment::Sandbox});
  Services::Attribution().TrackEvent("ev01");
  Services::Analytics().Initialize({});
  Services::Analytics().ProgressionEvent(ProgressionStatus::Start, 0);
  Services::Analytics().ProgressionEvent(ProgressionStatus::Complete, 11);
  Services::Analytics().ProgressionEvent(ProgressionStatus::Fail, 2);
  Services::Analytics().DesignEvent("Shop:Buy", 2.5f);
  Services::Social().Initialize();
  Services::Social().ActivateApp();
  Services::Social().LogEvent("level_up", {{"level", "3"}});

  for (const char* text : {"Attribution: event 'ev01'", "Analytics: progression start, level 0",
                           "Analytics: progression complete, level 11",
                           "Analytics: progression fail, level 2", "Analytics: design event 'Shop:Buy'",
                           "Social: initialised", "Social: app activated", "Social: event 'level_up'"})
    EXPECT_TRUE(Log::Contains(text, LogLevel::Info)) << text;

  auto lines = testing::ReadLines(recordPath);
  // Ten accepted calls, in call order: attribution at 0 and 1, analytics from 2 to 6, social from
  // 7 to 9. The indexes below depend on this order, so a call added above shifts them.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(Line(0)["frame"], 3) << "frames, not the wall clock, date the lines";
  EXPECT_EQ(Line(0)["environment"], "sandbox");
  EXPECT_EQ(Line(4)["status"], "complete");
  EXPECT_EQ(Line(4)["levelIndex"], 11);
  // 2.5 has an exact binary form, so it passes from float to JSON and back without rounding, and a
  // plain equality check works.
  EXPECT_EQ(Line(6)["value"], 2.5);
  EXPECT_EQ(Line(9)["parameters"]["level"], "3");
}

TEST_F(LocalServicesTest, CallsBeforeStartUpOrWithOddValuesAreDroppedWithAWarning) {
  InstallLocalServices({.recordPath = recordPath});
  Services::Attribution().TrackEvent("early");
  Services::Attribution().Start({});  // no token: not started
  Services::Analytics().ProgressionEvent(ProgressionStatus::Start, 1);
  Services::Social().ActivateApp();
  // Initialised here so that the two calls after it are refused for their values, a negative level
  // and an empty id, and not for coming too early.
  Services::Analytics().Initialize({});
  Services::Analytics().ProgressionEvent(ProgressionStatus::Complete, -1);
  Services::Analytics().DesignEvent("");

  EXPECT_FALSE(Services::Attribution().IsStarted());
  for (const char* text : {"Attribution: event 'early' before start; dropped", "without an app token",
                           "Analytics: progression start before initialisation; dropped",
                           "Social: activate app before initialisation; dropped", "negative level index -1",
                           "design event without an id"})
    EXPECT_TRUE(Log::Contains(text, LogLevel::Warning)) << text;
  // Seven calls were made. Six were refused, and each of those has its own warning text in the
  // list above.
  EXPECT_EQ(testing::ReadLines(recordPath).size(), 1u) << "only the analytics initialisation was recorded";
}

TEST_F(LocalServicesTest, DefaultAdaptersRecordToTheLogOnly) {
  // InstallLocalServices isn't called, so no adapter has been told about recordPath.
  Services::Social().Initialize();
  EXPECT_TRUE(Log::Contains("Social: initialised", LogLevel::Info));
  EXPECT_FALSE(std::filesystem::exists(recordPath));
}

TEST_F(LocalServicesTest, AnUnwritableRecordFileWarnsOnceAndLogsStillWork) {
  // The parent folder doesn't exist, so opening the file for append fails. Two calls follow, to
  // show that the second failure adds no second warning.
  InstallLocalServices({.recordPath = folder / "missing-folder" / "services.jsonl"});
  Services::Social().Initialize();
  Services::Social().ActivateApp();
  EXPECT_EQ(CountLogLines("cannot append to the record file"), 1);
  EXPECT_TRUE(Log::Contains("Social: app activated", LogLevel::Info));
}

}  // namespace
}  // namespace platform
