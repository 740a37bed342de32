// tether: the game. Windowed when a display exists, else headless; see --help.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = tether::app::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "tether: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(tether::app::Usage(), stdout);
    return 0;
  }
  tether::app::RunSummary summary;
  if (!options->headless && !options->demo && options->screenshotFile.empty()) options->headless = false;
  int code = tether::app::Run(*options, summary, error);
  if (code != 0) {
    std::fprintf(stderr, "tether: %s\n", error.c_str());
    return code;
  }
  if (options->demo || options->headless) {
    auto count = [&](const char* name) {
      auto it = summary.events.find(name);
      return it == summary.events.end() ? 0 : it->second;
    };
    std::printf("frames %ld, simulated %.2f s\n", summary.frames, summary.simulatedSeconds);
    std::printf("captures %d, throws %d, explosions %d\n", count("OnTargetCaptured"), summary.throws,
                count("Explosion"));
    std::printf("level events: started %d, complete %d, game over %d, revived %d\n", count("OnLevelStarted"),
                count("OnLevelComplete"), count("OnGameOver"), count("OnPlayerRevived"));
    std::printf("all trace events:\n");
    for (auto& [name, n] : summary.events) std::printf("  %s: %d\n", name.c_str(), n);
  }
  return 0;
}
