#pragma once
// One headless run of the game driven by a replay: the shared generator seeded, an engine with every content
// type, the screen sized, and the replay fed to input with the mouse acting as the first finger (as recorded
// on the desktop). The runner, the playthrough tests and the demo benchmark all start here.
#include <map>
#include <string>
#include <vector>

#include "app/replay.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"

namespace tether::app {

// The free-play yard: outside the build's level list, so the stored level never replaces it.
inline constexpr const char* kSandboxScene = "scenes/Sandbox.json";

class ReplaySession {
 public:
  ReplaySession(const std::vector<ReplayEvent>& replay, int screenWidth, int screenHeight,
                unsigned long long seed);
  ~ReplaySession();
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  // False, with one line in `error`, when the replay names something the input cannot take.
  bool Ready(std::string& error) const;
  // Reads the build list and loads scene `index` at once; false with one line in `error`.
  bool LoadScene(int index, std::string& error);
  // Stores `level` as the player's level index (in the preferences store in use) and loads its scene, as a
  // fresh start on that level would.
  bool LoadLevel(int level, std::string& error);
  // Loads a content scene that is not in the build list (the sandbox) at once.
  bool LoadSceneFile(const std::string& contentPath, std::string& error);
  // The recorded real delta of replay frame `frame`, or `fallback`.
  float DeltaFor(FrameCount frame, float fallback) const;

  platform::Engine& engine() { return engine_; }
  platform::InputSystem& input() { return engine_.Service<platform::InputSystem>(); }

 private:
  platform::Engine engine_;
  platform::ScriptedInputSource source_;
  std::map<FrameCount, float> deltas_;
  std::string error_;
};

}  // namespace tether::app
