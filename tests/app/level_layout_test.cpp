// Generated levels as the player gets them: the same chain for a level index in every process and after a
// restart, a way on foot from the start to the finish, and a run through that ends in the win.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/layout_png.h"
#include "app/options.h"
#include "app/replay_session.h"
#include "game/capture/collider_listener.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_manager.h"
#include "game/interactables/finish_chunk_controller.h"
#include "game/level/level_generator.h"
#include "game/level/room_description.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace {
namespace fs = std::filesystem;
using platform::Vector3;

// The build's scene list as file names, read once.
const std::vector<std::string>& BuildScenes() {
  // A static inside the function is built on first use, so the list is ready even for
  // kGeneratedScene, whose initialiser runs before main.
  static const std::vector<std::string> scenes = [] {
    std::vector<std::string> out;
    std::ifstream in(std::string(std::getenv("TETHER_CONTENT") ? std::getenv("TETHER_CONTENT") : "content") +
                     "/build.json");
    // With exceptions off, a missing or broken file gives a discarded value, which is no object,
    // and the list stays empty.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // An entry that is not a string is kept as an empty name, so that positions in this list still
    // equal build indices.
    if (j.is_object() && j["scenes"].is_array())
      for (const auto& s : j["scenes"]) out.push_back(s.is_string() ? s.get<std::string>() : "");
    return out;
  }();
  return scenes;
}

// The first scene of the build with a generator: the generated levels follow the hand-made ones.
int GeneratedScene() {
  const auto& scenes = BuildScenes();
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].find("scenes/Generated") == 0) return static_cast<int>(i);
  ADD_FAILURE() << "no generated level in the build";
  return 0;
}
const int kGeneratedScene = GeneratedScene();

// Reads in binary, so PNG bytes arrive unchanged. A file that cannot be opened gives an empty
// string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ProcessRun {
  int code = -1;
  std::string out, err;
};

// Runs the program through the shell and collects its exit code and both outputs by way of
// temporary files. The arguments are pasted in unquoted, so a space separates them and a path must
// not contain one.
ProcessRun Tether(const std::string& args) {
  static int n = 0;
  const fs::path base = fs::path(::testing::TempDir()) /
                        ("tether_layout_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  // The time limit turns a hang into an ordinary failure: timeout ends the program after 120 s and
  // exits with 124.
  const std::string cmd = std::string("timeout 120 ") + TETHER_EXE + " " + args + " >" + base.string() +
                          ".out 2>" + base.string() + ".err";
  const int status = std::system(cmd.c_str());
  ProcessRun r;
  // Stays -1 when the command did not end by a normal exit, so it matches no expected code.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(base.string() + ".out");
  r.err = Slurp(base.string() + ".err");
  fs::remove(base.string() + ".out");
  fs::remove(base.string() + ".err");
  return r;
}

// A session with the generated scene loaded for `level`.
struct Level {
  // The level is set before the scene loads, because the rooms are generated from it during the
  // load. The generator pointer belongs to that scene: after a reload it has to be looked up
  // again.
  explicit Level(int level) {
    game::flow::GameManager::SetCurrentLevel(level);
    std::string error;
    EXPECT_TRUE(session.LoadScene(kGeneratedScene, error)) << error;
    generator = session.engine().FindObjectOfType<game::level::LevelGenerator>();
  }
  std::string Json() const { return generator ? game::level::LayoutToJson(generator->Layout()) : ""; }
  game::interactables::FinishChunkController* Finish() const {
    return session.engine().FindObjectOfType<game::interactables::FinishChunkController>();
  }
  // Declared before the session, so it is made first and destroyed last, and the session's whole
  // life falls within it.
  tether::testing::ScopedMemoryPrefs prefs;
  // Mutable so that the const Finish() can still reach the engine through it.
  mutable tether::app::ReplaySession session{{}, 540, 960, 0};
  game::level::LevelGenerator* generator = nullptr;
};

// The same level is generated four ways and compared as text: in two separate processes, in this
// process, and after loading the scene again.
TEST(LevelLayout, ALevelIndexGivesTheSameChainInEveryProcessAndAfterARestart) {
  for (int level : {0, 1, 4, 8, 13}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const ProcessRun a = Tether("--layout " + std::to_string(level));
    const ProcessRun b = Tether("--layout " + std::to_string(level));
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const nlohmann::json j = nlohmann::json::parse(a.out);
    EXPECT_EQ(j["level"], level);
    EXPECT_EQ(j["seed"], level);
    EXPECT_EQ(j["bossLevelPeriod"], 4);
    // Levels 0, 4 and 8 divide by the period of 4 and have their boss at 1; levels 1 and 13 leave
    // a remainder of 1 and have none, written as -1.
    EXPECT_EQ(j["boss"], level % 4 == 0 ? 1 : -1);
    const auto& last = j["rooms"].back();
    EXPECT_EQ(last["side"], "Top");
    EXPECT_EQ(last["template"].get<std::string>().rfind("Level/Rooms/Finish", 0), 0u);

    Level in(level);
    ASSERT_TRUE(in.generator);
    // The program ends its output with a newline, which Json() does not have.
    EXPECT_EQ(in.Json() + "\n", a.out) << "a level loaded in process matches a fresh one";
    // Restart, for the levels that play this scene: it loads again (any other level moves on to its own).
    if (game::flow::GameManager::SceneIndexFor(level, static_cast<int>(BuildScenes().size())) !=
        kGeneratedScene)
      continue;
    // The tick carries the load through. It replaces the old scene and its generator, hence the
    // new search below.
    in.session.engine().Service<platform::SceneManager>().LoadScene(kGeneratedScene);
    in.session.engine().Tick(1.0f / 60);
    in.generator = in.session.engine().FindObjectOfType<game::level::LevelGenerator>();
    ASSERT_TRUE(in.generator);
    EXPECT_EQ(in.Json() + "\n", a.out);
  }
}

TEST(LevelLayout, DrawsTheChainAndRefusesOddArguments) {
  const fs::path png =
      fs::path(::testing::TempDir()) / ("tether_layout_" + std::to_string(::getpid()) + ".png");
  const ProcessRun r = Tether("--layout 4 --png " + png.string());
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string bytes = Slurp(png);
  fs::remove(png);
  // A PNG begins with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. The chunk's
  // type follows its 4-byte length, so it stands at 8 + 4 = 12.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  // Exit code 2 marks refused arguments: a picture without a layout to draw, and below it a
  // negative level.
  EXPECT_EQ(Tether("--png x.png").code, 2);
  EXPECT_EQ(Tether("--layout -1").code, 2);
  EXPECT_NE(Tether("--layout 1 --png /nonexistent/dir/x.png").err.find("--png"), std::string::npos);
}

TEST(LevelLayout, TheTraceCarriesTheChainWhenTheSceneLoads) {
  const ProcessRun r =
      Tether("--headless --scene " + std::to_string(kGeneratedScene) + " --frames 1 --trace -");
  ASSERT_EQ(r.code, 0) << r.err;
  bool found = false;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    // The trace shares standard output with whatever else is printed, so a line that is not JSON
    // is passed over instead of failing the test.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || j["event"] != "LevelGenerated") continue;
    found = true;
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["boss"], 1);
    ASSERT_TRUE(j["rooms"].is_array());
    EXPECT_EQ(j["rooms"].front()["side"], "Start");
  }
  EXPECT_TRUE(found);
}

TEST(LevelLayout, APathLeadsFromTheStartToTheFinish) {
  for (int level : {0, 1, 2, 3, 5, 6, 7, 9, 10, 11}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Level l(level);
    ASSERT_TRUE(l.generator);
    auto* finish = l.Finish();
    ASSERT_TRUE(finish);
    const Vector3 start = l.session.engine().FindWithTag("Player")->transform().Position();
    // In front of the lift's gate.
    const Vector3 target = finish->transform().Position() + Vector3(0, 0, -3.5f);
    platform::NavMeshPath path;
    ASSERT_TRUE(platform::NavMesh::CalculatePath(start, target, platform::NavMesh::AllAreas, path));
    // A path that stops short would have corners too, so both the status and the distance of the
    // last corner from the target are checked.
    EXPECT_EQ(path.status, platform::NavMeshPathStatus::PathComplete);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_LT((path.corners.back() - target).Magnitude(), 0.6f);
  }
}

// Walks the player along the navigation path; whenever a room shuts its bridges, its enemies are struck
// down, as a player's throws would. The level must end in the win.
TEST(LevelLayout, ALevelCanBeWalkedThroughToTheWin) {
  // Levels that play this scene (the game manager would move any other level on to its own scene).
  const int count = static_cast<int>(BuildScenes().size());
  // The second level lies one full round of the build list after the first, so the same scene is
  // played with another chain.
  for (int level : {kGeneratedScene, kGeneratedScene + count}) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Made before the level, so that events raised while the scene loads are recorded too.
    tether::testing::TraceRecorder trace;
    Level l(level);
    ASSERT_TRUE(l.generator);
    platform::Engine& engine = l.session.engine();
    auto* finish = l.Finish();
    ASSERT_TRUE(finish && finish->finishTrigger);
    platform::Transform& player = engine.FindWithTag("Player")->transform();
    auto tick = [&] { engine.Tick(1.0f / 60); };
    for (int i = 0; i < 5; ++i) tick();
    const Vector3 goal = finish->finishTrigger->transform().Position();
    bool won = false;
    int entered = 0;
    platform::NavMeshPath path;
    // Corner 0 is the path's start, where the player already stands, so the walk heads for corner
    // 1.
    size_t next = 1;
    // 60 * 120 = 7200 frames, two minutes of game time, bound the walk if the win does not come.
    for (int frame = 0; frame < 60 * 120 && !won; ++frame) {
      for (const auto& room : l.generator->PlacedRooms())
        if (room && room->IsBlocking())
          for (auto* e : room->gameObject().GetComponentsInChildren<game::enemies::EnemyController>())
            if (!e->IsDead()) e->KillEnemy();
      // The path is worked out afresh six times a second, since the way on changes as bridges shut
      // and open. Its first corner is then the player's new position, so the count restarts at 1.
      if (frame % 10 == 0) {
        platform::NavMesh::CalculatePath(player.Position(), goal, platform::NavMesh::AllAreas, path);
        next = 1;
      }
      if (next < path.corners.size() && (path.corners[next] - player.Position()).Magnitude() < 0.15f) ++next;
      Vector3 to = next < path.corners.size() ? path.corners[next] : goal;
      // The walk stays at the player's own height, so differences in the path's height neither
      // lift the player nor use up part of the step.
      to.y = player.Position().y;
      const Vector3 step = to - player.Position();
      const float d = step.Magnitude();
      // Moves at most 0.1 a frame, 6 units a second: at d = 0.5 the step is scaled by 0.2. Closer
      // than 0.1 the player lands on the point itself, which also avoids dividing by a zero
      // distance.
      player.SetPosition(d < 0.1f ? to : player.Position() + step * (std::min(d, 0.1f) / d));
      tick();
      won = game::flow::GameManager::Instance && game::flow::GameManager::Instance->IsLevelComplete();
      ASSERT_FALSE(game::flow::GameManager::Instance && game::flow::GameManager::Instance->IsGameOver())
          << "at " << player.Position().x << ", " << player.Position().z;
    }
    entered = static_cast<int>(trace.Events("RoomEntered").size());
    EXPECT_TRUE(won) << "stopped at " << player.Position().x << ", " << player.Position().z;
    EXPECT_GE(entered, 5);
  }
}

}  // namespace
