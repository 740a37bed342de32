// The shipped demo replay, and every level's winning replay, headless: simulated seconds per wall second, and
// the median and worst frame. Each level replay starts from a fresh store at its own level, as the
// playthrough tests start it. Target: simulated over wall time >= 500x.
// BM_GameFrameOfTypicalLevel plays the hand-made levels' winning replays and times what a frame costs
// besides the physics simulation and the crowds. Target: <= 0.1 ms for a typical level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/replay.h"
#include "app/replay_session.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/content_root.h"
#include "platform/scene/scene_manager.h"

namespace {
using namespace platform;

void BM_DemoReplay(benchmark::State& state) {
  constexpr float kDt = 1.0f / 60.0f;
  std::string text, error;
  if (!ReadTextFile(ContentRoot::Get() / "replays/demo.jsonl", text, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<tether::app::ReplayEvent> replay;
  tether::app::ParseReplay(text, "demo", replay, error);
  std::vector<double> frameMs;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    MemoryPrefsStore store;
    Prefs::SetStore(&store);
    {
      tether::app::ReplaySession session(replay, 1080, 1920, 0);
      if (!session.LoadSceneFile(tether::app::kSandboxScene, error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      long frames = replay.empty() ? 600 : replay.back().frame + 1;
      auto start = std::chrono::steady_clock::now();
      for (long f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        session.engine().Tick(session.DeltaFor(f, kDt));
        auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      simulated += frames * kDt;
    }
    Prefs::SetStore(nullptr);
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["speedup"] = wall > 0 ? simulated / wall : 0;
  state.counters["median_frame_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
  state.counters["worst_frame_ms"] = frameMs.empty() ? 0 : frameMs.back();
}
BENCHMARK(BM_DemoReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

struct LevelReplay {
  std::string scene;
  int buildIndex = -1;
  std::vector<tether::app::ReplayEvent> events;
};

// content/replays/levels/<Scene>.win.jsonl, each with the build index of scenes/<Scene>.json.
std::vector<LevelReplay> WinningReplays(std::string& error) {
  std::vector<LevelReplay> result;
  std::vector<std::string> scenes;
  {
    Engine probe;
    auto& manager = probe.Service<SceneManager>();
    if (!manager.LoadBuildList()) {
      error = "no build list";
      return result;
    }
    scenes = manager.BuildList();
  }
  const std::filesystem::path dir = ContentRoot::Get() / "replays/levels";
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 10 && name.ends_with(".win.jsonl")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (auto& path : files) {
    LevelReplay level;
    const std::string name = path.filename().string();
    level.scene = name.substr(0, name.size() - 10);
    for (size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i] == "scenes/" + level.scene + ".json") level.buildIndex = static_cast<int>(i);
    std::string text;
    if (level.buildIndex < 0 || !ReadTextFile(path, text, error) ||
        !tether::app::ParseReplay(text, name, level.events, error)) {
      if (error.empty()) error = name + ": its scene is not in the build list";
      return {};
    }
    result.push_back(std::move(level));
  }
  if (result.empty()) error = "no winning level replays under " + dir.string();
  return result;
}

constexpr float kLevelDt = 1.0f / 60.0f;

// Plays one level's replay headless from a fresh store, calling `frame(engine, dt)` to tick each of its
// frames. False, with the reason, when the level does not load.
template <class Frame>
bool PlayLevel(const LevelReplay& level, std::string& error, Frame frame) {
  MemoryPrefsStore store;
  Prefs::SetStore(&store);
  bool loaded = false;
  {
    tether::app::ReplaySession session(level.events, 1080, 1920, 0);
    loaded = session.LoadLevel(level.buildIndex, error);
    const long frames = level.events.empty() ? 600 : level.events.back().frame + 1;
    for (long f = 0; loaded && f < frames; ++f) frame(session.engine(), session.DeltaFor(f, kLevelDt));
  }
  Prefs::SetStore(nullptr);
  return loaded;
}

void BM_LevelReplays(benchmark::State& state) {
  std::string error;
  const std::vector<LevelReplay> levels = WinningReplays(error);
  if (levels.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> frameMs;
  double simulated = 0, wall = 0;
  std::string worstLevel;
  double worst = 0;
  for (auto _ : state) {
    for (const LevelReplay& level : levels) {
      const bool played = PlayLevel(level, error, [&](Engine& engine, float dt) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Tick(dt);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        frameMs.push_back(ms);
        wall += ms / 1000.0;
        simulated += dt;
        if (ms > worst) {
          worst = ms;
          worstLevel = level.scene;
        }
      });
      if (!played) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["speedup"] = wall > 0 ? simulated / wall : 0;
  state.counters["median_frame_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
  state.counters["worst_frame_ms"] = worst;
  state.SetLabel("worst frame in " + worstLevel);
}
BENCHMARK(BM_LevelReplays)->Unit(benchmark::kMillisecond)->Iterations(1);

double SimulationAndCrowdSeconds(const Engine& engine) {
  const PhysicsWorld* physics = engine.FindService<PhysicsWorld>();
  const NavigationSystem* navigation = engine.FindService<NavigationSystem>();
  return (physics ? physics->SimulationSeconds() : 0.0) + (navigation ? navigation->CrowdSeconds() : 0.0);
}

// Each frame's wall time less the time the physics world spent simulating (sync, Bullet's steps, write-back,
// contact gathering) and the crowds spent updating in it. What is left is the game's code and the engine
// around it: behaviours, trigger and contact callbacks, ray and sweep queries, agents, animation, UI and
// tweens. The typical level is the median of the hand-made levels' median frames (and of their mean frames,
// which count the rare heavy frame too); the generated levels, whose rooms hold several times as much, are
// left out.
void BM_GameFrameOfTypicalLevel(benchmark::State& state) {
  std::string error;
  std::vector<LevelReplay> levels = WinningReplays(error);
  std::erase_if(levels, [](const LevelReplay& l) { return l.scene.starts_with("Generated"); });
  if (levels.empty()) {
    state.SkipWithError(error.empty() ? "no hand-made level replays" : error.c_str());
    return;
  }
  std::vector<double> levelMedians, levelMeans;
  std::string slowest;
  double slowestMedian = 0;
  for (auto _ : state) {
    for (const LevelReplay& level : levels) {
      std::vector<double> frameMs;
      const bool played = PlayLevel(level, error, [&](Engine& engine, float dt) {
        const double before = SimulationAndCrowdSeconds(engine);
        const auto t0 = std::chrono::steady_clock::now();
        engine.Tick(dt);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frameMs.push_back((seconds - (SimulationAndCrowdSeconds(engine) - before)) * 1000.0);
      });
      if (!played || frameMs.empty()) {
        state.SkipWithError(error.empty() ? (level.scene + " ran no frame").c_str() : error.c_str());
        return;
      }
      std::sort(frameMs.begin(), frameMs.end());
      const double median = frameMs[frameMs.size() / 2];
      levelMedians.push_back(median);
      double sum = 0;
      for (double ms : frameMs) sum += ms;
      levelMeans.push_back(sum / static_cast<double>(frameMs.size()));
      if (median > slowestMedian) {
        slowestMedian = median;
        slowest = level.scene;
      }
    }
  }
  std::sort(levelMedians.begin(), levelMedians.end());
  std::sort(levelMeans.begin(), levelMeans.end());
  state.counters["typical_level_ms"] = levelMedians[levelMedians.size() / 2];
  state.counters["typical_level_mean_ms"] = levelMeans[levelMeans.size() / 2];
  state.counters["slowest_level_ms"] = slowestMedian;
  state.SetLabel("slowest: " + slowest);
}
BENCHMARK(BM_GameFrameOfTypicalLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
