/*
 * Tries XDG_DATA_HOME, then the home folder, then the working directory as the base, and creates
 * the game's folder under it before returning the file path.
 */
#include "platform/prefs/default_prefs_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"

namespace platform {

namespace {

std::filesystem::path HomeFolder() {
  // An empty HOME counts as unset, and the account database is asked only then.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buf(16384);
  passwd pw;
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  // An empty path tells DefaultPrefsPath that no home is known, so it falls back to ".".
  return {};
}

}  // namespace

std::filesystem::path DefaultPrefsPath() {
  std::filesystem::path base;
  // Relative values are to be ignored, by the base-directory convention.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    base = xdg;
  else if (auto home = HomeFolder(); !home.empty())
    base = home / ".local" / "share";
  else
    base = ".";
  const std::filesystem::path dir = base / "tether";
  std::string error;
  if (!CreateFoldersDurably(dir, error)) Log::Warning("Cannot create the preferences folder: " + error);
  return dir / "prefs.json";
}

}  // namespace platform
