// Twenty enemies from the shipped template killed at once, their ragdolls falling onto a floor: the cost of
// one physics step (one 1/60 s frame) over the first second of the fall, against the same bodies with their
// joints switched off (eleven loose bodies per enemy, same shapes, masses and push). "step" is the mean time
// of one frame, "worst_step" the slowest frame seen (seconds). Content is read from $TETHER_CONTENT.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/frame_timer.h"
#include "game/enemies/enemies_types.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/scene/resources.h"

namespace {

using platform::Vector3;

constexpr int kEnemies = 20;
constexpr int kFrames = 60;
constexpr float kFrame = 1.0f / 60.0f;

struct Yard {
  std::unique_ptr<platform::Engine> engine;
  std::vector<game::enemies::EnemyController*> enemies;
};

Yard Build(bool joints) {
  Yard yard;
  yard.engine = std::make_unique<platform::Engine>();
  platform::GameObject* floor = platform::GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<platform::BoxCollider>()->size = {60, 1, 60};
  const platform::GameObject* enemyTemplate = platform::Resources::Load("Enemies/Enemy");
  if (!enemyTemplate) return yard;
  for (int i = 0; i < kEnemies; ++i) {
    const Vector3 at((i % 5) * 2.5f - 5, 0, (i / 5) * 2.5f - 4);
    platform::GameObject* go = platform::Instantiate(*enemyTemplate, at, platform::Quaternion::Identity());
    auto* enemy = go->GetComponent<game::enemies::EnemyController>();
    if (!joints)
      for (auto* joint : go->GetComponentsInChildren<platform::CharacterJoint>()) joint->SetEnabled(false);
    yard.enemies.push_back(enemy);
  }
  yard.engine->Tick(kFrame);
  for (auto* enemy : yard.enemies) {
    enemy->KillEnemy();
    enemy->GetRagdollController()->AddRagDollForce({1, 0, 0.5f}, 300);
  }
  return yard;
}

void Fall(benchmark::State& state, bool joints) {
  game::enemies::RegisterTypes();
  platform::Log::SetEcho(false);
  int64_t steps = 0;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Yard yard = Build(joints);
    if (yard.enemies.empty()) {
      state.SkipWithError("template Enemies/Enemy not found; set TETHER_CONTENT");
      break;
    }
    state.ResumeTiming();
    worst = std::max(worst, tether::bench::TickFrames(*yard.engine, kFrames, kFrame));
    steps += kFrames;
    state.PauseTiming();
    yard = Yard();
    state.ResumeTiming();
  }
  state.counters["step"] = benchmark::Counter(static_cast<double>(steps),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_step"] = worst;
}

void BM_TwentyRagdollsFall(benchmark::State& state) {
  Fall(state, true);
}
void BM_TwentyRagdollsFallWithoutJoints(benchmark::State& state) {
  Fall(state, false);
}

BENCHMARK(BM_TwentyRagdollsFall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyRagdollsFallWithoutJoints)->Unit(benchmark::kMillisecond);

}  // namespace
