#pragma once
// Runs the game in a window (or offscreen for --screenshot). Only tether-desktop links this, so that
// headless runs never load SDL, OpenGL or the font libraries.
#include <string>

#include "app/options.h"
#include "app/run_state.h"

namespace tether::app {

// Whether a window can be opened now; false with the reason in `why`.
bool DisplayUsable(const Options& options, std::string& why);

// Exit code as RunHeadless; 2 also when no window could be opened or the screenshot not written.
int RunWindowed(const Options& options, RunSummary& summary, std::string& error);

}  // namespace tether::app
