// The stress scene (content/scenes/Stress.json: 500 loose boxes falling, 200 patrolling enemies walking, 20
// enemies knocked down at once into ragdolls): the median and worst 1/60 s frame over the two seconds after
// the knock-down, the whole engine tick with every game component.
// The baseline in the same run is its raw parts: the same scene loaded and knocked down the same way, then
// only Bullet's world stepped (the same fixed steps on the same bodies and joints) and only dtCrowd updated
// (the same agents with the targets they hold), with no game code, no transform sync and no callbacks.
// Targets: worst frame <= 8 ms and <= 2x the raw parts' worst frame. Content is read from $TETHER_CONTENT.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <DetourCrowd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/replay_session.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_crowd.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"

namespace {
using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 2;  // the navigation surface builds on the first frame
// Two seconds; TETHER_STRESS_FRAMES shortens the sample where a frame is slow (sanitizer builds).
int Frames() {
  const char* v = std::getenv("TETHER_STRESS_FRAMES");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 120;
}

platform::GameObject* Named(Transform& t, const std::string& name) {
  for (Transform* c : t.Children())
    if (c->gameObject().Name() == name) return &c->gameObject();
  return nullptr;
}

struct Stats {
  std::vector<double> frameMs;
  void Add(double ms) { frameMs.push_back(ms); }
  double Median() {
    if (frameMs.empty()) return 0;
    std::sort(frameMs.begin(), frameMs.end());
    return frameMs[frameMs.size() / 2];
  }
  double Worst() const { return frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end()); }
};

// One stress run: loads the scene, lets the surface build, knocks the 20 enemies down, runs `prime` once,
// then runs `frame` Frames() times and times each call.
template <class Prime, class Frame>
bool Run(Stats& stats, std::string& error, Prime&& prime, Frame&& frame) {
  MemoryPrefsStore store;
  Prefs::SetStore(&store);
  bool ok = false;
  {
    tether::app::ReplaySession session({}, 1080, 1920, 0);
    Engine& engine = session.engine();
    if (session.LoadSceneFile("scenes/Stress.json", error)) {
      for (int f = 0; f < kWarmFrames; ++f) engine.Tick(kFrame);
      Transform* ragdolls = nullptr;
      for (Transform* root : engine.Roots())
        if (root->gameObject().Name() == "Ragdolls") ragdolls = root;
      int knocked = 0;
      for (int i = 0; ragdolls && i < 20; ++i) {
        GameObject* go = Named(*ragdolls, "Ragdoll " + std::to_string(i));
        auto* enemy = go ? go->GetComponent<game::enemies::EnemyController>() : nullptr;
        if (!enemy) continue;
        enemy->KillEnemy();
        enemy->GetRagdollController()->AddRagDollForce({1, 0.3f, 0.5f}, 300);
        ++knocked;
      }
      if (knocked == 20) {
        prime(engine);
        for (int f = 0, frames = Frames(); f < frames; ++f) {
          const auto t0 = std::chrono::steady_clock::now();
          frame(engine);
          stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        ok = true;
      } else {
        error = "the stress scene has " + std::to_string(knocked) + " of its 20 enemies to knock down";
      }
    }
  }
  Prefs::SetStore(nullptr);
  return ok;
}

void BM_StressScene(benchmark::State& state) {
  Log::SetEcho(false);
  Stats full, raw;
  std::string error;
  for (auto _ : state) {
    const auto tick = [](Engine& engine) { engine.Tick(kFrame); };
    if (!Run(
            full, error, [](Engine&) {}, tick)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The raw parts: the engine's own Bullet world and crowds, driven directly on the engine's schedule of
    // 0.02 s steps, after one untimed engine frame has handed Bullet the knock-down (the limbs turned
    // dynamic, their push applied).
    double accumulator = 0;
    std::vector<dtCrowd*> crowds;
    const auto prime = [&](Engine& engine) {
      engine.Tick(kFrame);
      for (NavMeshSurface* s : engine.Service<NavigationSystem>().Surfaces())
        if (s->Data()) crowds.push_back(&s->Data()->Crowd().Raw());
    };
    const bool ok = Run(raw, error, prime, [&](Engine&) {
      btDiscreteDynamicsWorld& world = detail::RequireWorld().World();
      accumulator += kFrame;
      while (accumulator + 1e-7 >= 0.02) {
        accumulator -= 0.02;
        world.stepSimulation(0.02f, 0, 0.02f);
      }
      for (dtCrowd* crowd : crowds) crowd->update(kFrame, nullptr);
    });
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  const double worst = full.Worst(), rawWorst = raw.Worst();
  state.counters["median_frame_ms"] = full.Median();
  state.counters["worst_frame_ms"] = worst;
  state.counters["raw_median_ms"] = raw.Median();
  state.counters["raw_worst_ms"] = rawWorst;
  state.counters["worst_over_raw"] = rawWorst > 0 ? worst / rawWorst : 0;
}
BENCHMARK(BM_StressScene)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
