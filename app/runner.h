#pragma once
// Runs the game headless: a fixed frame delta (or a replay's recorded ones), no window, no desktop library.
#include <string>

#include "app/options.h"
#include "app/run_state.h"

namespace tether::app {

// Returns the process exit code: 0 on success, 2 for bad arguments, unreadable or unwritable files or a
// content error (with one clear line in `error`).
int RunHeadless(const Options& options, RunSummary& summary, std::string& error);

// The end-of-run summary: frames, why the run stopped, and the counts of trace events.
void PrintSummary(std::FILE* out, const RunSummary& summary);

}  // namespace tether::app
