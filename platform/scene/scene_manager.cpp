/*
 * Keeps the ordered list of scenes and swaps the running scene for another one. The loading
 * methods follow the same path: unload the old scene, record the new index and name, let
 * ContentReader build the objects, then pass the outcome to Finish. LoadScene only queues that
 * work with the engine, while the others do it before they return.
 */
#include "platform/scene/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/content_root.h"

namespace platform {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager& SceneManager::Get() {
  return Engine::Get().Service<SceneManager>();
}

bool SceneManager::LoadBuildList(const std::string& contentPath) {
  std::string error, text;
  auto file = ContentRoot::Resolve(contentPath, &error);
  if (!file || !ReadTextFile(*file, text, error)) {
    Log::Error(error);
    return false;
  }
  nlohmann::json doc;
  if (!ContentReader::ParseJson(text, contentPath, doc, error)) {
    Log::Error(error);
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Log::Error(contentPath + ": expected {\"scenes\": [\"scenes/Name.json\", ...]}");
    return false;
  }
  std::vector<std::string> scenes;
  for (auto& s : doc["scenes"]) {
    if (!s.is_string()) {
      Log::Error(contentPath + ": field 'scenes': every entry must be a content path");
      return false;
    }
    scenes.push_back(s.get<std::string>());
  }
  // The member is replaced only after every entry passed, so a malformed file leaves the previous
  // list in place.
  scenes_ = std::move(scenes);
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    Log::Error("Scene index " + std::to_string(buildIndex) + " is not in the build (" +
               std::to_string(SceneCount()) + " scenes)");
    return false;
  }
  // The index is checked again when the request runs, since the list can be replaced between the
  // call and the load.
  engine_.RequestSceneLoad([this, buildIndex] { LoadSceneNow(buildIndex); });
  return true;
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    Log::Error("Scene index " + std::to_string(buildIndex) + " is not in the build");
    return false;
  }
  // Comes after the range check, so a bad index leaves the current scene untouched.
  engine_.UnloadScene();
  const std::string& path = scenes_[buildIndex];
  // The new scene's creation hooks already see it as the active one.
  active_ = buildIndex;
  activeName_ = path;
  ContentLoadResult r = ContentReader::ReadFile(path);
  return Finish(r.ok, buildIndex, path);
}

bool SceneManager::LoadSceneFileNow(const std::string& contentPath) {
  engine_.UnloadScene();
  active_ = kNotInBuild;
  activeName_ = contentPath;
  ContentLoadResult r = ContentReader::ReadFile(contentPath);
  return Finish(r.ok, kNotInBuild, contentPath);
}

bool SceneManager::LoadSceneText(const std::string& text, const std::string& name, int buildIndex) {
  engine_.UnloadScene();
  active_ = buildIndex;
  activeName_ = name;
  ContentLoadResult r = ContentReader::ReadText(text, name);
  return Finish(r.ok, buildIndex, name);
}

bool SceneManager::Finish(bool ok, int index, const std::string& name) {
  active_ = index;
  activeName_ = name;
  // A failed read stops before the log, the trace and both notifications, yet the index and name
  // stay those of the scene that was tried. On success the engine is told before the OnSceneLoaded
  // subscribers.
  if (!ok) return false;
  Log::Info("Scene loaded: " + name + " (" + std::to_string(index) + ")");
  Trace::Emit("SceneLoaded", {{"index", index}, {"name", name}});
  engine_.NotifySceneLoaded(index);
  OnSceneLoaded.Invoke(index);
  return true;
}

}  // namespace platform
