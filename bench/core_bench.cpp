// The engine's own cost: a frame over many objects, and reading a large content file.
#include <benchmark/benchmark.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_reader.h"

namespace {
using namespace platform;

struct Spinner : Component {
  float speed = 1;
  float angle = 0;
  static void Reflect(TypeBuilder<Spinner>& t) { t.Field("speed", &Spinner::speed); }
  void Update() override { angle += speed * Time::DeltaTime(); }
};
struct Counter : Component {
  int ticks = 0;
  static void Reflect(TypeBuilder<Counter>& t) { t.Field("ticks", &Counter::ticks); }
  void FixedUpdate() override { ++ticks; }
  void LateUpdate() override { ticks += 2; }
};
struct Idle : Component {
  static void Reflect(TypeBuilder<Idle>&) {}
};

void RegisterBenchTypes() {
  auto& r = TypeRegistry::Global();
  r.Add<Spinner>("BenchSpinner");
  r.Add<Counter>("BenchCounter");
  r.Add<Idle>("BenchIdle");
}

void BM_Frame5000Objects(benchmark::State& state) {
  RegisterBenchTypes();
  Engine engine;
  for (int i = 0; i < 5000; ++i) {
    GameObject* go = GameObject::Create("Object " + std::to_string(i));
    go->AddComponent<Spinner>();
    go->AddComponent<Counter>();
    go->AddComponent<Idle>();
  }
  engine.Tick(0.02f);
  for (auto _ : state) engine.Tick(0.02f);  // one physics step and one frame each
  state.SetItemsProcessed(state.iterations() * 15000);
}
BENCHMARK(BM_Frame5000Objects)->Unit(benchmark::kMicrosecond);

// Thread CPU time: the machines we measure on are shared, and a wall clock counts time spent descheduled.
struct Clock {
  using time_point = double;
  static double now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
  }
};
double Nanoseconds(double a, double b) {
  return b - a;
}

// The engine's frame against a flat loop over the same components making the same virtual calls: the
// hooks each component overrides (Counter::FixedUpdate, Spinner::Update, Counter::LateUpdate), phase by
// phase in hierarchy order. Each object carries three components, one of them with no hook at all. Both
// run in every iteration, taking turns to go first so that neither always finds the caches warm.
// Target: ratio <= 1.2 at every size.
[[gnu::noinline]] void FlatFrame(const std::vector<Component*>& fixed, const std::vector<Component*>& update,
                                 const std::vector<Component*>& late) {
  for (Component* c : fixed) c->FixedUpdate();
  for (Component* c : update) c->Update();
  for (Component* c : late) c->LateUpdate();
}

void BM_FrameVersusFlatLoop(benchmark::State& state) {
  RegisterBenchTypes();
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  std::vector<Component*> fixed, update, late;
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Object " + std::to_string(i));
    update.push_back(go->AddComponent<Spinner>());
    Counter* counter = go->AddComponent<Counter>();
    fixed.push_back(counter);
    late.push_back(counter);
    go->AddComponent<Idle>();
  }
  engine.Tick(0.02f);
  double engineNs = 0, flatNs = 0;
  bool engineFirst = true;
  for (auto _ : state) {
    if (engineFirst) {
      auto t0 = Clock::now();
      engine.Tick(0.02f);  // one physics step and one frame
      auto t1 = Clock::now();
      FlatFrame(fixed, update, late);
      auto t2 = Clock::now();
      engineNs += Nanoseconds(t0, t1);
      flatNs += Nanoseconds(t1, t2);
    } else {
      auto t0 = Clock::now();
      FlatFrame(fixed, update, late);
      auto t1 = Clock::now();
      engine.Tick(0.02f);
      auto t2 = Clock::now();
      flatNs += Nanoseconds(t0, t1);
      engineNs += Nanoseconds(t1, t2);
    }
    engineFirst = !engineFirst;
  }
  const double perObject = static_cast<double>(state.iterations()) * n;
  state.counters["engine_ns_per_object"] = engineNs / perObject;
  state.counters["flat_ns_per_object"] = flatNs / perObject;
  state.counters["ratio"] = engineNs / flatNs;
}
BENCHMARK(BM_FrameVersusFlatLoop)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

std::string ContentText(int n) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < n; ++i) {
    if (i) text += ",";
    text += R"({"name": "O)" + std::to_string(i) +
            R"(", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [)"
            R"({"type": "BenchSpinner", "speed": 2.5}, {"type": "BenchCounter", "ticks": 3}], "children": [)"
            R"({"name": "Child", "components": [{"type": "BenchIdle"}]}]})";
  }
  text += "]}";
  return text;
}

// Reading a scene of N root entries (each a root with two components and a child with one) and tearing it
// down again, against parsing the same JSON alone. Targets: load_us_per_root at 40000 within 1.3x of that
// at 2000; load_vs_parse <= 2 at 20000.
void BM_LoadContent(benchmark::State& state) {
  RegisterBenchTypes();
  const int n = static_cast<int>(state.range(0));
  const std::string text = ContentText(n);
  Log::SetEcho(false);
  {
    // One untimed round first, so that every size is measured on a warm heap.
    Engine engine;
    ContentReader::ReadText(text, "bench.json");
  }
  double parseNs = 0, loadNs = 0, unloadNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      auto doc = nlohmann::json::parse(text, nullptr, false);
      benchmark::DoNotOptimize(doc.size());
    }
    auto t1 = Clock::now();
    Engine engine;
    auto r = ContentReader::ReadText(text, "bench.json");
    benchmark::DoNotOptimize(r.ok);
    auto t2 = Clock::now();
    engine.UnloadScene();
    auto t3 = Clock::now();
    parseNs += Nanoseconds(t0, t1);
    loadNs += Nanoseconds(t1, t2);
    unloadNs += Nanoseconds(t2, t3);
  }
  const double roots = static_cast<double>(state.iterations()) * n;
  state.counters["parse_us_per_root"] = parseNs / roots / 1000;
  state.counters["load_us_per_root"] = loadNs / roots / 1000;
  state.counters["unload_us_per_root"] = unloadNs / roots / 1000;
  state.counters["load_vs_parse"] = loadNs / parseNs;
}
BENCHMARK(BM_LoadContent)->Arg(2000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
