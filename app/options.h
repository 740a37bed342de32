#pragma once
// Command line of the tether executable.
#include <optional>
#include <string>
#include <vector>

namespace tether::app {

struct Options {
  bool headless = false;
  bool demo = false;
  std::optional<int> scene;
  std::optional<long> frames;
  float dt = 1.0f / 60.0f;
  std::string inputFile;
  std::string prefsFile;
  std::string traceFile;  // "-" is stdout
  std::string recordFile;
  std::string screenshotFile;
  unsigned long long seed = 0;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool screenGiven = false;
  bool help = false;
};

// Parses argv; on failure returns nullopt and sets `error` to one clear line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace tether::app
