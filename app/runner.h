#pragma once
// Runs the game: headless for a number of frames (tests, replays, the demo), or in a window.
#include <map>
#include <string>

#include "app/options.h"

namespace tether::app {

struct RunSummary {
  long frames = 0;
  double simulatedSeconds = 0;
  std::map<std::string, int> events;  // trace events by name
  int throws = 0;                     // frames in which bodies were launched
};

// Returns the process exit code: 0 on success, 2 for bad arguments, unreadable files or a content error
// (with one clear line in `error`).
int Run(const Options& options, RunSummary& summary, std::string& error);

}  // namespace tether::app
