// Tween update cost: 10,000 running tweens advanced by one frame. Reports tweens updated per microsecond
// and heap allocations per update (expected 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

// Counting replacements of the global allocation functions; GCC flags free() on what our own operator new
// returned even though it came from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace platform;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

void Report(benchmark::State& state, long allocationsBefore) {
  const double updated = static_cast<double>(state.iterations()) * kTweens;
  state.counters["tweens_per_us"] = benchmark::Counter(updated / 1e6, benchmark::Counter::kIsRate);
  state.counters["allocs_per_update"] =
      static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
}

// Endless loops of 1..2 s so that every tween keeps running and some wrap round in every frame.
float Duration(int i) {
  return 1.0f + static_cast<float>(i % 97) / 97.0f;
}

void BM_TweenUpdate(benchmark::State& state) {
  Engine engine;
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i)
    Tweens::To(&values[i], 10.0f, Duration(i))->SetLoops(-1, LoopType::Yoyo);  // default out-quad easing
  auto& manager = engine.Service<TweenManager>();
  manager.Update(kFrame, kFrame);  // the tweens join and start
  long before = g_allocations.load();
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  Report(state, before);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

// The same through the engine's whole frame (the tween phase plus an empty scene).
void BM_TweenUpdateThroughEngineTick(benchmark::State& state) {
  Engine engine;
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) Tweens::To(&values[i], 10.0f, Duration(i))->SetLoops(-1, LoopType::Yoyo);
  engine.Tick(kFrame);
  long before = g_allocations.load();
  for (auto _ : state) {
    engine.Tick(kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  Report(state, before);
}
BENCHMARK(BM_TweenUpdateThroughEngineTick)->Unit(benchmark::kMicrosecond);

// Getter/setter tweens: one std::function call per update.
void BM_TweenUpdateGetterSetter(benchmark::State& state) {
  Engine engine;
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[i];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, Duration(i))
        ->SetLoops(-1, LoopType::Yoyo);
  }
  auto& manager = engine.Service<TweenManager>();
  manager.Update(kFrame, kFrame);
  long before = g_allocations.load();
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  Report(state, before);
}
BENCHMARK(BM_TweenUpdateGetterSetter)->Unit(benchmark::kMicrosecond);

// Vector tweens with an update callback and a non-trivial easing.
void BM_TweenUpdateVector3WithCallback(benchmark::State& state) {
  Engine engine;
  std::vector<Vector3> values(kTweens);
  long updates = 0;
  for (int i = 0; i < kTweens; ++i)
    Tweens::To(&values[i], Vector3{1, 2, 3}, Duration(i))
        ->SetEase(Ease::InOutSine)
        ->SetLoops(-1, LoopType::Restart)
        ->OnUpdate([&updates] { ++updates; });
  auto& manager = engine.Service<TweenManager>();
  manager.Update(kFrame, kFrame);
  long before = g_allocations.load();
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  benchmark::DoNotOptimize(updates);
  Report(state, before);
}
BENCHMARK(BM_TweenUpdateVector3WithCallback)->Unit(benchmark::kMicrosecond);

// Transform moves: the setter marks the transform's world pose dirty.
void BM_TweenUpdateTransformMove(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < kTweens; ++i) {
    GameObject* go = engine.CreateGameObject("Mover");
    Tweens::LocalMove(go->transform(), Vector3{1, 2, 3}, Duration(i))->SetLoops(-1, LoopType::Yoyo);
  }
  auto& manager = engine.Service<TweenManager>();
  manager.Update(kFrame, kFrame);
  long before = g_allocations.load();
  for (auto _ : state) manager.Update(kFrame, kFrame);
  Report(state, before);
}
BENCHMARK(BM_TweenUpdateTransformMove)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens: once the pool has grown, no tween object is allocated again.
void BM_TweenChurn(benchmark::State& state) {
  Engine engine;
  std::vector<float> values(1000);
  auto& manager = engine.Service<TweenManager>();
  for (auto _ : state) {
    for (float& v : values) Tweens::To(&v, 1.0f, kFrame);
    manager.Update(kFrame, kFrame);
    manager.Update(kFrame, kFrame);
  }
  state.counters["allocated_tweens"] = static_cast<double>(manager.AllocatedCount());
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
