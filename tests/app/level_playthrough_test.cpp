// Every level of the build played headless from a fresh store by its shipped replays: the winning one
// must raise OnLevelComplete (and never OnGameOver), the losing one OnGameOver (and never OnLevelComplete).
// The cases come from content/replays/levels/<Scene>.win.jsonl and <Scene>.lose.jsonl; a run stops a
// short while after the event it waits for, so the whole set stays cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "app/replay_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/content_root.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace {
using namespace platform;

constexpr float kDt = 1.0f / 60.0f;
// Frames run after the awaited event: the victory or game-over window opens and nothing may break.
constexpr long kAfterEvent = 30;

struct LevelCase {
  std::string scene;  // file stem, e.g. "Level03"
  int level = 0;      // its build index, the level index a fresh store starts it at
  bool win = true;
  std::filesystem::path replay;
};

std::vector<std::string> BuildScenes() {
  std::ifstream in(ContentRoot::Get() / "build.json");
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> scenes;
  if (doc.is_object() && doc["scenes"].is_array())
    for (auto& s : doc["scenes"])
      if (s.is_string()) scenes.push_back(std::filesystem::path(s.get<std::string>()).stem().string());
  return scenes;
}

std::filesystem::path ReplayOf(const std::string& scene, bool win) {
  return ContentRoot::Get() / "replays/levels" / (scene + (win ? ".win.jsonl" : ".lose.jsonl"));
}

std::vector<LevelCase> Cases() {
  std::vector<LevelCase> cases;
  const std::vector<std::string> scenes = BuildScenes();
  for (int i = 0; i < static_cast<int>(scenes.size()); ++i)
    for (bool win : {true, false})
      if (std::filesystem::is_regular_file(ReplayOf(scenes[i], win)))
        cases.push_back({scenes[i], i, win, ReplayOf(scenes[i], win)});
  return cases;
}

// A level places enemies, turrets or spawners when its scene copies one of the enemy templates.
bool HasEnemies(const std::string& scene) {
  std::ifstream in(ContentRoot::Get() / "scenes" / (scene + ".json"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("\"template\": \"Enemies/") != std::string::npos;
}

// Test names and failure messages show the case, not its bytes.
void PrintTo(const LevelCase& c, std::ostream* out) {
  *out << c.replay.filename().string() << " at level " << c.level;
}

class LevelPlaythroughTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelPlaythroughTest, ReplayEndsTheLevelAsItShould) {
  const LevelCase& c = GetParam();
  const std::string wanted = c.win ? "OnLevelComplete" : "OnGameOver";
  const std::string unwanted = c.win ? "OnGameOver" : "OnLevelComplete";
  Log::Clear();
  std::string text, error;
  std::vector<tether::app::ReplayEvent> replay;
  ASSERT_TRUE(ReadTextFile(c.replay, text, error)) << error;
  ASSERT_TRUE(tether::app::ParseReplay(text, c.replay.string(), replay, error)) << error;
  ASSERT_FALSE(replay.empty());

  tether::testing::ScopedMemoryPrefs prefs;
  tether::app::ReplaySession session(replay, 1080, 1920, 0);
  ASSERT_TRUE(session.Ready(error)) << error;
  tether::testing::TraceRecorder trace;
  ASSERT_TRUE(session.LoadLevel(c.level, error)) << error;

  const long last = static_cast<long>(replay.back().frame) + tether::app::kSettleFrames;
  long endAt = last;
  for (long f = 0; f <= endAt; ++f) {
    const size_t seen = trace.records.size();
    session.engine().Tick(session.DeltaFor(f, kDt));
    for (size_t i = seen; i < trace.records.size() && endAt == last; ++i)
      if (trace.records[i].event == wanted) endAt = std::min(last, f + kAfterEvent);
  }

  int got = 0, stray = 0, loads = 0;
  for (auto& r : trace.records) {
    got += r.event == wanted;
    stray += r.event == unwanted;
    loads += r.event == "SceneLoaded";
  }
  EXPECT_EQ(got, 1) << c.replay << " never raised " << wanted;
  EXPECT_EQ(stray, 0) << c.replay << " raised " << unwanted;
  EXPECT_EQ(loads, 1) << "the level's scene was swapped for another";
  if (c.win) {
    EXPECT_EQ(Prefs::GetInt("currentLevel", 0), c.level + 1);
  }
  for (auto& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) {
  std::string name = info.param.scene + (info.param.win ? "_win" : "_lose");
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlaythroughTest, ::testing::ValuesIn(Cases()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelPlaythroughTest);

// A player who taps start and stands still must get time to look around: no guard may see them in the first
// seconds, whichever patrol point each guard's random first walk takes (the seed decides it here; in free
// play in the window either way turns up).
class LevelStartTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelStartTest, NoEnemySeesAPlayerWhoStandsAtTheStart) {
  const LevelCase& c = GetParam();
  // A tap on the start window's button, lifted at frame 22; then 8 s of standing.
  const std::string taps = R"({"frame":20,"touch":{"id":0,"phase":"began","x":540,"y":700}}
{"frame":22,"touch":{"id":0,"phase":"ended","x":540,"y":700}})";
  constexpr long kLastFrame = 22 + 8 * 60;
  std::string error;
  std::vector<tether::app::ReplayEvent> replay;
  ASSERT_TRUE(tether::app::ParseReplay(taps, "start taps", replay, error)) << error;
  for (unsigned long long seed = 0; seed < 6; ++seed) {
    tether::testing::ScopedMemoryPrefs prefs;
    tether::app::ReplaySession session(replay, 1080, 1920, seed);
    ASSERT_TRUE(session.LoadLevel(c.level, error)) << error;
    tether::testing::TraceRecorder trace;
    bool started = false;
    long seenAt = -1;
    std::string seenBy;
    for (long frame = 0; frame <= kLastFrame && seenAt < 0; ++frame) {
      session.engine().Tick(session.DeltaFor(frame, kDt));
      for (const TraceRecord& r : trace.records) {
        started = started || r.event == "OnLevelStarted";
        if ((r.event == "EnemyAlert" || r.event == "OnGameOver") && seenAt < 0) {
          seenAt = frame;
          seenBy = r.event;
        }
      }
      trace.Clear();
    }
    EXPECT_TRUE(started) << c.scene << " with seed " << seed << ": the start tap did not start the mission";
    EXPECT_LT(seenAt, 0) << c.scene << " with seed " << seed << ": " << seenBy << " at frame " << seenAt
                         << ", though the player never moved";
  }
}

std::vector<LevelCase> LevelsWithEnemies() {
  std::vector<LevelCase> cases;
  for (const LevelCase& c : Cases())
    if (c.win && HasEnemies(c.scene)) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelStartTest, ::testing::ValuesIn(LevelsWithEnemies()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelStartTest);

// Hand-made levels (compiled from content/maps/<Scene>.map) ship their replays with the map; a generated
// level's replay depends on the level index that seeds its rooms, so it is written once the list settles.
TEST(LevelReplaysTest, EveryHandMadeLevelHasAWinningReplayAndLevelsWithEnemiesALosingOne) {
  const std::vector<std::string> scenes = BuildScenes();
  ASSERT_FALSE(scenes.empty());
  int handMade = 0;
  for (const std::string& scene : scenes) {
    if (!std::filesystem::is_regular_file(ContentRoot::Get() / "maps" / (scene + ".map"))) {
      if (!std::filesystem::is_regular_file(ReplayOf(scene, true)))
        std::printf("note: %s has no winning replay yet\n", scene.c_str());
      continue;
    }
    ++handMade;
    EXPECT_TRUE(std::filesystem::is_regular_file(ReplayOf(scene, true))) << scene << " has no winning replay";
    if (HasEnemies(scene)) {
      EXPECT_TRUE(std::filesystem::is_regular_file(ReplayOf(scene, false)))
          << scene << " has no losing replay";
    }
  }
  EXPECT_GT(handMade, 0);
}

}  // namespace
