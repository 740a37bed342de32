// Generated levels against the level-load target (<= 50 ms, navigation included, a typical level): the
// generation of a 7-room chain with its navigation rebuild, the rebuild alone over the same chain, and the
// whole load of the generated scene. Level 3 of the shipped generated scene: the start room, five rooms and
// the finish, six bridges, no boss. Each rebuild covers the same rooms, bridges and settings.
#include <benchmark/benchmark.h>

#include <string>

#include "app/replay_session.h"
#include "game/flow/game_manager.h"
#include "game/level/level_generator.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

namespace {
constexpr int kScene = 3;
constexpr int kLevel = 3;
constexpr double kTargetMs = 50;

struct Loaded {
  Loaded() {
    platform::Prefs::SetStore(&store);
    game::flow::GameManager::SetCurrentLevel(kLevel);
    ok = session.LoadScene(kScene, error);
    generator = ok ? session.engine().FindObjectOfType<game::level::LevelGenerator>() : nullptr;
    if (!generator) ok = false;
  }
  ~Loaded() { platform::Prefs::SetStore(nullptr); }
  platform::MemoryPrefsStore store;
  tether::app::ReplaySession session{{}, 540, 960, 0};
  std::string error = "no level generator in the scene";
  bool ok = false;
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
    if (!scenes.LoadSceneNow(kScene)) return state.SkipWithError("the scene did not load");
  }
  l.generator = l.session.engine().FindObjectOfType<game::level::LevelGenerator>();
  Report(state, l);
}
BENCHMARK(BM_GeneratedSceneLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
