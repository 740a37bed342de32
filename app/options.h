#pragma once
// Command line of the tether executable.
#include <optional>
#include <string>
#include <vector>

#include "app/frame_count.h"
#include "platform/prefs/prefs_data.h"

namespace tether::app {

struct Options {
  bool headless = false;
  bool demo = false;
  std::optional<int> scene;
  std::optional<int> level;  // the stored level index to start from; its scene is picked as the game does
  bool sandbox = false;      // the free-play yard, outside the level list (the demo plays it too)
  std::optional<FrameCount> frames;  // 1..kMaxFrames
  float dt = 1.0f / 60.0f;
  std::string inputFile;
  std::string prefsFile;
  std::string traceFile;  // "-" is stdout
  std::string recordFile;
  std::string screenshotFile;
  std::optional<int> layout;  // --layout N: print the rooms level N generates, then stop
  std::string pngFile;        // --png FILE, with --layout
  unsigned long long seed = 0;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool screenGiven = false;
  bool help = false;
  bool debugOpen = false;  // the developers' panel open from the first frame
  // Writes this run's fingerprint (see app/fingerprint.h), or compares the run with a stored one.
  std::string fingerprintFile;
  std::string checkFingerprintFile;
  // The window reloads the scene when its files change (see app/content_watcher.h).
  bool watch = false;
  bool frameTimes = false;  // the window prints its frame times at the end
  // From the replay's start file (see app/replay_start.h): the arguments it applied and the preferences it
  // starts from (an in-memory store, so a replay never touches the player's progress).
  std::vector<std::string> startArgs;
  std::optional<platform::PrefsData> startPrefs;
  std::string startPrefsJson;
};

// Parses argv; on failure returns nullopt and sets `error` to one clear line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// One line per flag.
const char* Usage();

// A run draws frames (a window, or offscreen for --screenshot) unless it is asked to be headless.
bool WantsWindow(const Options& options);
// What runs instead of the window when no display can be used: the same run headless, the demo when
// no replay was named.
Options HeadlessFallback(const Options& options);

}  // namespace tether::app
