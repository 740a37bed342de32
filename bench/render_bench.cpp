// Costs of the visual state that every headless frame pays: particle simulation, finding the main camera
// and world <-> screen conversions (game code calls these per frame, often several times).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

// 1000 live particles in steady state (rate x lifetime), one frame of simulation per iteration.
void BM_ParticleSimulate(benchmark::State& state) {
  Engine engine;
  auto* ps = GameObject::Create("Fountain")->AddComponent<ParticleSystem>();
  ps->maxParticles = 1000;
  ps->startLifetime = 2;
  ps->emission.rateOverTime = 500;
  ps->gravityModifier = 1;
  for (int i = 0; i < 240; ++i) ps->Simulate(kFrame);
  for (auto _ : state) {
    ps->Simulate(kFrame);
    benchmark::DoNotOptimize(ps->ParticleCount());
  }
  state.counters["particles"] = ps->ParticleCount();
}
BENCHMARK(BM_ParticleSimulate);

// Camera::Main() in a scene of 500 objects with a few cameras.
void BM_CameraMain(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 500; ++i) GameObject::Create("Prop");
  GameObject::Create("Ui Camera")->AddComponent<Camera>();
  GameObject* main = GameObject::Create("Main Camera");
  main->SetTag("MainCamera");
  main->AddComponent<Camera>();
  for (auto _ : state) benchmark::DoNotOptimize(Camera::Main());
}
BENCHMARK(BM_CameraMain);

void BM_WorldToScreenRoundTrip(benchmark::State& state) {
  Engine engine;
  GameObject* go = GameObject::Create("Main Camera");
  auto* cam = go->AddComponent<Camera>();
  go->transform().SetPosition({0, 10, -12});
  go->transform().LookAt({0, 0, 0});
  Vector3 p{1.5f, 0.25f, 3};
  for (auto _ : state) {
    Vector3 s = cam->WorldToScreenPoint(p);
    Vector3 back = cam->ScreenToWorldPoint(s);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_WorldToScreenRoundTrip);

}  // namespace
