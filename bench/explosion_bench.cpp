// A chain of barrels standing in a row, each within reach of its neighbours only, set off by the first:
// every explosion runs nested inside the one before it, all within one frame. Content is read from
// $TETHER_CONTENT (or the content folder next to the working directory).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/destructibles/barrels/barrel_controller.h"
#include "game/destructibles/barrels/barrels_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/resources.h"

namespace {

using game::destructibles::BarrelController;
using platform::Vector3;

constexpr float kSpacing = 1.5f;
constexpr float kFrame = 1.0f / 60.0f;

struct Row {
  std::unique_ptr<platform::Engine> engine;
  std::vector<BarrelController*> barrels;
};

Row BuildRow(int count) {
  Row row;
  row.engine = std::make_unique<platform::Engine>();
  platform::GameObject* floor = platform::GameObject::Create("Floor");
  floor->transform().SetPosition({count * kSpacing * 0.5f, -0.5f, 0});
  floor->AddComponent<platform::BoxCollider>()->size = {count * kSpacing + 10, 1, 10};
  const platform::GameObject* barrelTemplate = platform::Resources::Load("Destructibles/Barrel");
  if (!barrelTemplate) return row;
  for (int i = 0; i < count; ++i) {
    platform::GameObject* go = platform::Instantiate(*barrelTemplate, Vector3(i * kSpacing, 0.6f, 0),
                                                     platform::Quaternion::Identity());
    auto* barrel = go->GetComponent<BarrelController>();
    barrel->explosionRadius = 2;  // reaches the next barrel's receiver, not the one after
    row.barrels.push_back(barrel);
  }
  row.engine->Tick(kFrame);  // bodies in the world, before-first-frame hooks done
  return row;
}

// The chain alone: 100 nested dispatches with their queries, reactions, scorch rays and effects.
void BM_BarrelChainExplodes(benchmark::State& state) {
  game::destructibles::RegisterBarrelTypes();
  platform::Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Row row = BuildRow(count);
    if (row.barrels.empty()) {
      state.SkipWithError("template Destructibles/Barrel not found; set TETHER_CONTENT");
      break;
    }
    state.ResumeTiming();
    row.barrels.front()->DestroyObject();
    state.PauseTiming();
    if (!row.barrels.back()->IsAlreadyBlownUp()) state.SkipWithError("the chain broke off");
    row = Row{};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
// Smaller rows show how the cost grows with the length of the chain.
BENCHMARK(BM_BarrelChainExplodes)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The chain and the frame that follows it: the debris of every barrel flies in that frame's physics step.
void BM_BarrelChainFrame(benchmark::State& state) {
  game::destructibles::RegisterBarrelTypes();
  platform::Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Row row = BuildRow(count);
    if (row.barrels.empty()) {
      state.SkipWithError("template Destructibles/Barrel not found; set TETHER_CONTENT");
      break;
    }
    state.ResumeTiming();
    row.barrels.front()->DestroyObject();
    row.engine->Tick(kFrame);
    state.PauseTiming();
    row = Row{};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BarrelChainFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
