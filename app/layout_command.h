#pragma once
// `tether --layout N [--png FILE]`: the chain of rooms that level index N generates in the first scene of
// the build with a level generator, printed as one JSON object, and optionally drawn from above.
#include <cstdio>
#include <string>

#include "app/options.h"

namespace tether::app {

// Returns the exit code: 0, or 2 with one line in `error` (no scene with a generator, content errors,
// an unwritable picture).
int RunLayout(const Options& options, std::FILE* out, std::string& error);

}  // namespace tether::app
