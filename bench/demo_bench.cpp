// The shipped demo replay, headless: simulated seconds per wall second, and the median and worst frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/replay.h"
#include "app/replay_session.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/content_root.h"

namespace {
using namespace platform;

void BM_DemoReplay(benchmark::State& state) {
  constexpr float kDt = 1.0f / 60.0f;
  std::string text, error;
  if (!ReadTextFile(ContentRoot::Get() / "replays/demo.jsonl", text, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<tether::app::ReplayEvent> replay;
  tether::app::ParseReplay(text, "demo", replay, error);
  std::vector<double> frameMs;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    MemoryPrefsStore store;
    Prefs::SetStore(&store);
    {
      tether::app::ReplaySession session(replay, 1080, 1920, 0);
      if (!session.LoadSceneFile(tether::app::kSandboxScene, error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      long frames = replay.empty() ? 600 : replay.back().frame + 1;
      auto start = std::chrono::steady_clock::now();
      for (long f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        session.engine().Tick(session.DeltaFor(f, kDt));
        auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      simulated += frames * kDt;
    }
    Prefs::SetStore(nullptr);
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["speedup"] = wall > 0 ? simulated / wall : 0;
  state.counters["median_frame_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
  state.counters["worst_frame_ms"] = frameMs.empty() ? 0 : frameMs.back();
}
BENCHMARK(BM_DemoReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
