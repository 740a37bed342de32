// 50 and 200 patrolling enemies from the shipped template on a 60 x 60 yard with a navigation surface, each
// walking between two patrol points with its vision fan casting every frame (21 rays each): the cost of one
// 1/60 s frame (engine tick: behaviour, rays, crowd, animation, physics). The baseline in the same run is the
// same yard with the same enemies and agents, each agent walking to its first point, but the vision fans and
// controllers switched off: "frame" minus it is what vision and behaviour add. Content is read from
// $TETHER_CONTENT.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/frame_timer.h"
#include "game/enemies/enemies_types.h"
#include "game/enemies/locate_player_controller.h"
#include "game/enemies/patrolling_enemy_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/resources.h"

namespace {

using platform::Vector3;

constexpr int kWarmFrames = 30;
constexpr int kFrames = 120;
constexpr float kFrame = 1.0f / 60.0f;

struct Yard {
  std::unique_ptr<platform::Engine> engine;
  int enemies = 0;
};

Yard Build(int count, bool behaviour) {
  Yard yard;
  yard.engine = std::make_unique<platform::Engine>();
  platform::GameObject* level = platform::GameObject::Create("Level");
  auto* surface = level->AddComponent<platform::NavMeshSurface>();
  surface->buildOnLoad = false;
  surface->agentRadius = 0.35f;
  platform::GameObject* floor = platform::GameObject::Create("Floor");
  floor->transform().SetParent(&level->transform());
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<platform::BoxCollider>()->size = {60, 1, 60};
  if (!surface->BuildNavMesh()) return yard;
  const platform::GameObject* enemyTemplate = platform::Resources::Load("Enemies/PatrollingEnemy");
  if (!enemyTemplate) return yard;
  const int side = count <= 50 ? 10 : 20;
  const float spacing = 52.0f / side;
  for (int i = 0; i < count; ++i) {
    const Vector3 at((i % side) * spacing - 26, 0,
                     (i / side) * spacing * (side * side / count > 1 ? 2 : 1) - 26);
    platform::GameObject* go = platform::Instantiate(*enemyTemplate, at, platform::Quaternion::Identity());
    auto* enemy = go->GetComponent<game::enemies::PatrollingEnemyController>();
    for (int k = 0; k < 2; ++k) {
      platform::GameObject* point = platform::GameObject::Create("Point");
      point->transform().SetPosition(at + Vector3(k ? -1.5f : 1.5f, 0, 1));
      enemy->patrolPoints.emplace_back(&point->transform());
    }
    enemy->patrollingDuration = 0.2f;
    if (!behaviour) {
      enemy->SetEnabled(false);
      go->transform().Find("Vision")->gameObject().SetActive(false);
      go->GetComponent<platform::NavMeshAgent>()->SetDestination(at + Vector3(1.5f, 0, 1));
    }
    ++yard.enemies;
  }
  for (int f = 0; f < kWarmFrames; ++f) yard.engine->Tick(kFrame);
  return yard;
}

void Patrol(benchmark::State& state, bool behaviour) {
  game::enemies::RegisterTypes();
  platform::Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  int64_t frames = 0;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Yard yard = Build(count, behaviour);
    if (yard.enemies != count) {
      state.SkipWithError("template Enemies/PatrollingEnemy not found (set TETHER_CONTENT) or no nav mesh");
      break;
    }
    state.ResumeTiming();
    worst = std::max(worst, tether::bench::TickFrames(*yard.engine, kFrames, kFrame));
    frames += kFrames;
    state.PauseTiming();
    yard = Yard();
    state.ResumeTiming();
  }
  state.counters["frame"] = benchmark::Counter(static_cast<double>(frames),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_frame"] = worst;
}

void BM_PatrollingEnemies(benchmark::State& state) {
  Patrol(state, true);
}
void BM_PatrollingEnemiesAgentsOnly(benchmark::State& state) {
  Patrol(state, false);
}

BENCHMARK(BM_PatrollingEnemies)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatrollingEnemiesAgentsOnly)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
