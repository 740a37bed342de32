/*
 * Runs the game without a window as a plain loop over RunState and prints the totals of a run.
 * RunState decides the delta, the stop and the exit code; the loop only ticks the engine between
 * its calls.
 */
#include "app/runner.h"

#include <cinttypes>
#include <cstdio>

#include "platform/core/engine.h"

namespace tether::app {

int RunHeadless(const Options& options, RunSummary& summary, std::string& error) {
  RunState state(options, false);
  if (int code = state.Start(error)) return code;
  platform::Engine& engine = state.engine();
  // No bound here: without a window Start always sets a limit, so AfterFrame ends the loop.
  for (FrameCount f = 0;; ++f) {
    const float dt = state.DeltaFor(f);
    engine.Tick(dt);
    if (state.AfterFrame(dt)) break;
  }
  return state.Finish(summary, error);
}

void PrintSummary(std::FILE* out, const RunSummary& summary) {
  // An event that did not occur has no map entry and prints as 0; find does not add one.
  auto count = [&](const char* name) {
    auto it = summary.events.find(name);
    return it == summary.events.end() ? 0 : it->second;
  };
  std::fprintf(out, "frames %" PRId64 ", simulated %.2f s\n", summary.frames, summary.simulatedSeconds);
  std::fprintf(out, "stopped: %s\n", summary.stopReason.c_str());
  std::fprintf(out, "captures %d, throws %d, explosions %d\n", count("OnTargetCaptured"), summary.throws,
               count("Explosion"));
  std::fprintf(out, "level events: started %d, complete %d, game over %d, revived %d\n",
               count("OnLevelStarted"), count("OnLevelComplete"), count("OnGameOver"),
               count("OnPlayerRevived"));
  std::fprintf(out, "all trace events:\n");
  for (auto& [name, n] : summary.events) std::fprintf(out, "  %s: %d\n", name.c_str(), n);
}

}  // namespace tether::app
