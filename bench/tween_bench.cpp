// Tween update cost: 10,000 running tweens advanced by one frame. Reports tweens updated per microsecond
// and heap allocations per update (expected 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/allocation_counter.h"
#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace {

using namespace platform;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

void Report(benchmark::State& state, long allocationsBefore) {
  const double updated = static_cast<double>(state.iterations()) * kTweens;
  state.counters["tweens_per_us"] = benchmark::Counter(updated / 1e6, benchmark::Counter::kIsRate);
  state.counters["allocs_per_update"] =
      static_cast<double>(tether::bench::AllocationCount() - allocationsBefore) /
      static_cast<double>(state.iterations());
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
  long before = tether::bench::AllocationCount();
  for (auto _ : state) {
    manager.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  Report(state, before);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

// The manager against a flat loop doing the same work on plain arrays: each value is an endless out-quad
// yoyo of 1..2 s, advanced one frame, wrapped at the end of its cycle and written back. Both run in every
// iteration, taking turns to go first. Target: ratio <= 1.5 at 1k, 10k and 64k tweens; no allocation.
// Matched step for step with what a tween does, so that both write the same values bit for bit (checked at
// the end): time kept in double, the fraction taken as float(time * (1 / duration)) with the reciprocal in
// float, a cycle ending within 1e-6 s of its end, and on the frame it ends the fraction of the new cycle
// taken as time / duration, clamped to 0..1.
struct FlatTweens {
  struct Item {
    double position = 0;
    double end;          // duration less the tolerance
    double invDuration;  // 1 / duration rounded to float
    float duration, start = 0, change = 10.0f;
    float flip = 0;  // 1 on backward cycles: the fraction played is |flip - t|, t being in 0..1
  };
  std::vector<Item> items;
  std::vector<float> values;
  explicit FlatTweens(int n) : items(n), values(n) {
    for (int i = 0; i < n; ++i) {
      items[i].duration = Duration(i);
      items[i].end = static_cast<double>(items[i].duration) - 1e-6;
      items[i].invDuration = static_cast<double>(1.0f / items[i].duration);
    }
  }
  [[gnu::noinline]] void Wrap(Item& it, double p, size_t i) {
    p -= it.duration;
    if (p < 0) p = 0;
    it.position = p;
    it.flip = 1.0f - it.flip;
    float t = std::clamp(static_cast<float>(p / it.duration), 0.0f, 1.0f);
    if (it.flip != 0.0f) t = 1.0f - t;
    values[i] = it.start + it.change * (t * (2.0f - t));
  }
  void Update(double dt) {
    const size_t n = items.size();
    Item* item = items.data();
    float* value = values.data();
    for (size_t i = 0; i < n; ++i) {
      Item& it = item[i];
      const double p = it.position + dt;
      if (!(p < it.end)) {
        Wrap(it, p, i);
        continue;
      }
      it.position = p;
      const float t = std::fabs(it.flip - static_cast<float>(p * it.invDuration));
      value[i] = it.start + it.change * (t * (2.0f - t));
    }
  }
};

void BM_TweensVersusFlatLoop(benchmark::State& state) {
  // Thread CPU time: the machines we measure on are shared.
  auto now = [] {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
  };
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  std::vector<float> values(n);
  for (int i = 0; i < n; ++i) Tweens::To(&values[i], 10.0f, Duration(i))->SetLoops(-1, LoopType::Yoyo);
  auto& manager = engine.Service<TweenManager>();
  manager.Update(kFrame, kFrame);
  FlatTweens flat(n);
  flat.Update(kFrame);
  long before = tether::bench::AllocationCount();
  double tweenNs = 0, flatNs = 0;
  bool tweensFirst = true;
  for (auto _ : state) {
    auto t0 = now();
    if (tweensFirst) {
      manager.Update(kFrame, kFrame);
    } else {
      flat.Update(kFrame);
    }
    auto t1 = now();
    if (tweensFirst) {
      flat.Update(kFrame);
    } else {
      manager.Update(kFrame, kFrame);
    }
    auto t2 = now();
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(flat.values.data());
    const double first = t1 - t0;
    const double second = t2 - t1;
    tweenNs += tweensFirst ? first : second;
    flatNs += tweensFirst ? second : first;
    tweensFirst = !tweensFirst;
  }
  const double updates = static_cast<double>(state.iterations()) * n;
  state.counters["tween_ns"] = tweenNs / updates;
  state.counters["flat_ns"] = flatNs / updates;
  state.counters["ratio"] = tweenNs / flatNs;
  state.counters["allocs_per_update"] = static_cast<double>(tether::bench::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
  if (std::memcmp(values.data(), flat.values.data(), values.size() * sizeof(float)) != 0)
    state.SkipWithError("the tweens and the flat loop wrote different values");
}
BENCHMARK(BM_TweensVersusFlatLoop)->Arg(1000)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// The same through the engine's whole frame (the tween phase plus an empty scene).
void BM_TweenUpdateThroughEngineTick(benchmark::State& state) {
  Engine engine;
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) Tweens::To(&values[i], 10.0f, Duration(i))->SetLoops(-1, LoopType::Yoyo);
  engine.Tick(kFrame);
  long before = tether::bench::AllocationCount();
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
  long before = tether::bench::AllocationCount();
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
  long before = tether::bench::AllocationCount();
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
  long before = tether::bench::AllocationCount();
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
