#pragma once
#include <filesystem>

namespace platform {

// Where the game keeps its preferences unless told otherwise: $XDG_DATA_HOME/tether/prefs.json, or
// ~/.local/share/tether/prefs.json. Creates the folder; a failure to do so is logged and the path is
// still returned (saving will then report its own error).
std::filesystem::path DefaultPrefsPath();

}  // namespace platform
