// The engine's own cost: a frame over many objects, and reading a large content file.
#include <benchmark/benchmark.h>

#include <string>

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

void BM_LoadContent2000Objects(benchmark::State& state) {
  RegisterBenchTypes();
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 2000; ++i) {
    if (i) text += ",";
    text += R"({"name": "O)" + std::to_string(i) +
            R"(", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [)"
            R"({"type": "BenchSpinner", "speed": 2.5}, {"type": "BenchCounter", "ticks": 3}], "children": [)"
            R"({"name": "Child", "components": [{"type": "BenchIdle"}]}]})";
  }
  text += "]}";
  Log::SetEcho(false);
  for (auto _ : state) {
    Engine engine;
    auto r = ContentReader::ReadText(text, "bench.json");
    benchmark::DoNotOptimize(r.ok);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LoadContent2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
