// Generated levels against the level-load target (<= 50 ms, navigation included, a typical level): the
// generation of a room chain with its navigation rebuild, the rebuild alone over the same chain, and the
// whole load of the generated scene. The first generated scene of the build list, played at its own level
// (its build index), whose seed gives the chain that the "rooms" counter reports. Each rebuild covers the
// same rooms, bridges and settings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/replay_session.h"
#include "game/flow/game_manager.h"
#include "game/level/level_generator.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

namespace {
constexpr double kTargetMs = 50;

// The first generated scene of the build list, wherever the hand-made levels before it put it; -1 if none.
int GeneratedSceneIndex(platform::Engine& engine) {
  auto& scenes = engine.Service<platform::SceneManager>();
  if (!scenes.LoadBuildList()) return -1;
  const std::vector<std::string>& list = scenes.BuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].find("Generated") != std::string::npos) return static_cast<int>(i);
  return -1;
}

struct Loaded {
  Loaded() {
    platform::Prefs::SetStore(&store);
    scene = GeneratedSceneIndex(session.engine());
    // Played at its own level, so the game manager keeps it.
    game::flow::GameManager::SetCurrentLevel(scene);
    ok = scene >= 0 && session.LoadScene(scene, error);
    generator = ok ? session.engine().FindObjectOfType<game::level::LevelGenerator>() : nullptr;
    if (!generator) ok = false;
  }
  ~Loaded() { platform::Prefs::SetStore(nullptr); }
  platform::MemoryPrefsStore store;
  tether::app::ReplaySession session{{}, 540, 960, 0};
  std::string error = "no level generator in the scene";
  bool ok = false;
  int scene = -1;
  game::level::LevelGenerator* generator = nullptr;
};

void Report(benchmark::State& state, const Loaded& l) {
  state.counters["rooms"] = static_cast<double>(l.generator->PlacedRooms().size());
  if (auto* s = l.generator->navMeshSurface.Get(); s && s->Data())
    state.counters["nav_polygons"] = s->Data()->PolygonCount();
  state.counters["target_ms"] = kTargetMs;
}

void BM_GenerateSevenRoomsAndRebuildNavigation(benchmark::State& state) {
  Loaded l;
  if (!l.ok) return state.SkipWithError(l.error.c_str());
  for (auto _ : state) {
    l.generator->GenerateLevel();
    state.PauseTiming();
    l.session.engine().Tick(1.0f / 60);  // the old rooms' memory goes at the end of a frame
    state.ResumeTiming();
  }
  Report(state, l);
}
BENCHMARK(BM_GenerateSevenRoomsAndRebuildNavigation)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_NavigationRebuildOfTheChain(benchmark::State& state) {
  Loaded l;
  if (!l.ok) return state.SkipWithError(l.error.c_str());
  platform::NavMeshSurface* surface = l.generator->navMeshSurface.Get();
  for (auto _ : state) surface->BuildNavMesh();
  Report(state, l);
}
BENCHMARK(BM_NavigationRebuildOfTheChain)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GeneratedSceneLoad(benchmark::State& state) {
  Loaded l;
  if (!l.ok) return state.SkipWithError(l.error.c_str());
  auto& scenes = l.session.engine().Service<platform::SceneManager>();
  for (auto _ : state) {
    if (!scenes.LoadSceneNow(l.scene)) return state.SkipWithError("the scene did not load");
  }
  l.generator = l.session.engine().FindObjectOfType<game::level::LevelGenerator>();
  Report(state, l);
}
BENCHMARK(BM_GeneratedSceneLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
