#pragma once
// The build's ordered scene list (content/build.json: {"scenes": ["scenes/Sandbox.json", ...]}) and loading
// by build index. A load replaces every object except survivors, at the end of the frame that asked for it.
#include <string>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/event.h"

namespace platform {

class Engine;

class SceneManager : public EngineService {
 public:
  explicit SceneManager(Engine& engine);

  // Reads the build list; false (with an error in the log) when it is missing or malformed.
  bool LoadBuildList(const std::string& contentPath = "build.json");
  void SetBuildList(std::vector<std::string> scenes) { scenes_ = std::move(scenes); }
  const std::vector<std::string>& BuildList() const { return scenes_; }
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  int ActiveSceneIndex() const { return active_; }
  const std::string& ActiveSceneName() const { return activeName_; }

  // Requests a load at the end of this frame. Out-of-range indices are refused with an error.
  bool LoadScene(int buildIndex);
  // Loads at once (start-up and tests). False when the scene could not be read; nothing of it is kept.
  bool LoadSceneNow(int buildIndex);
  // Loads a content scene that is not in the build list (free play, showcases) at once; its build index reads
  // kNotInBuild. False when the scene could not be read.
  bool LoadSceneFileNow(const std::string& contentPath);
  // Loads a scene from text at once (tests).
  bool LoadSceneText(const std::string& text, const std::string& name = "<scene>", int buildIndex = 0);

  static constexpr int kNotInBuild = -1;

  static SceneManager& Get();

  Event<int> OnSceneLoaded;  // build index

 private:
  bool Finish(bool ok, int index, const std::string& name);
  Engine& engine_;
  std::vector<std::string> scenes_;
  int active_ = -1;
  std::string activeName_;
};

}  // namespace platform
