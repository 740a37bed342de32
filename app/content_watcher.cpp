/*
 * Turns changes in the files behind the active scene into a reload of that scene. Poll throttles
 * CheckNow, which compares file stamps, has a changed map compiled into the scene file and passes
 * changed resource keys to Reload. Reload makes a trial read first: a failure puts the resource
 * cache back and goes to ShowError, a success queues the real load. After that load, camera poses
 * are restored by path and follow targets wait in held_ until ReleaseCamerasOnInput sees input.
 */
#include "app/content_watcher.h"

#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <utility>

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#if TETHER_HAS_PLATFORM_CAMERA
#include "platform/camera/virtual_camera.h"
#endif
#if TETHER_HAS_PLATFORM_RENDER
#include "platform/render/camera.h"
#endif
#if TETHER_HAS_PLATFORM_UI
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#endif

namespace tether::app {

namespace fs = std::filesystem;

namespace {
// The shell expands nothing inside single quotes, so only a quote itself needs care: it's becomes
// 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `from` moves past the closing quote only on a match, so after a failed search the next one
// starts from the same place. An empty result means no match or an empty value.
std::string Between(const std::string& s, const std::string& open, std::size_t& from) {
  const std::size_t a = s.find(open, from);
  if (a == std::string::npos) return "";
  const std::size_t b = s.find('\'', a + open.size());
  if (b == std::string::npos) return "";
  from = b + 1;
  return s.substr(a + open.size(), b - a - open.size());
}

// "file: object 'A/B', field 'f': why" -> "file:LINE: object ..." when the line can be found.
std::string WithLine(const std::string& error) {
  if (error.find(": line ") != std::string::npos) return error;  // malformed JSON names its own
  const std::size_t colon = error.find(": ");
  if (colon == std::string::npos) return error;
  const std::string file = error.substr(0, colon);
  std::size_t from = colon;
  const std::string object = Between(error, "object '", from);
  const std::string field = Between(error, "field '", from);
  if (object.empty()) return error;
  auto resolved = platform::ContentRoot::Resolve(file);
  std::string text, why;
  if (!resolved || !platform::ReadTextFile(*resolved, text, why)) return error;
  const int line = ContentLineOf(text, object, field);
  return line > 0 ? file + ":" + std::to_string(line) + error.substr(colon) : error;
}

#if TETHER_HAS_PLATFORM_UI
platform::Text* MakeOverlay(platform::Engine& engine, platform::GameObject*& overlay) {
  overlay = engine.CreateGameObject("ContentErrorOverlay");
  // ShowError keeps using this object through overlay_ after scene reloads, so it must not go away
  // with the scene.
  engine.MarkPersistent(overlay);
  overlay->AddComponent<platform::RectTransform>();
  auto* canvas = overlay->AddComponent<platform::Canvas>();
  canvas->sortingOrder = 32000;  // above every game window
  platform::GameObject* panel = engine.CreateGameObject("Panel", &overlay->transform());
  auto* rt = panel->AddComponent<platform::RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 420};
  auto* back = panel->AddComponent<platform::Image>();
  back->color = platform::Color(0.35f, 0.02f, 0.02f, 0.88f);
  back->raycastTarget = false;
  platform::GameObject* labelGo = engine.CreateGameObject("Label", &panel->transform());
  auto* lrt = labelGo->AddComponent<platform::RectTransform>();
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  lrt->sizeDelta = {-40, -40};
  auto* label = labelGo->AddComponent<platform::Text>();
  label->fontSize = 30;
  label->color = platform::Color(1, 0.95f, 0.9f, 1);
  label->raycastTarget = false;
  return label;
}
#endif

struct KeptPose {
  platform::Vector3 position;
  platform::Quaternion rotation;
};

// The path, root first as in "Rig/Main", is the only link between a camera before the reload and
// its replacement, so a camera renamed by the edit finds no kept pose.
std::string PathOf(const platform::Transform& t) {
  std::string path = t.gameObject().Name();
  for (const platform::Transform* p = t.Parent(); p; p = p->Parent())
    path.insert(0, p->gameObject().Name() + "/");
  return path;
}

// Every camera and virtual camera by path: the view the person looks at.
std::map<std::string, KeptPose> CameraPoses(platform::Engine& engine) {
  std::map<std::string, KeptPose> out;
  auto keep = [&](const platform::Transform& t) {
    out.emplace(PathOf(t), KeptPose{t.Position(), t.Rotation()});
  };
#if TETHER_HAS_PLATFORM_RENDER
  for (auto* c : engine.FindObjectsOfType<platform::Camera>(true)) keep(c->transform());
#endif
#if TETHER_HAS_PLATFORM_CAMERA
  for (auto* c : engine.FindObjectsOfType<platform::VirtualCamera>(true)) keep(c->transform());
#endif
  (void)engine;
  (void)keep;
  return out;
}

// `put` tells whether a pose was kept for the path. Other cameras stay where the scene file puts
// them, and only virtual cameras moved back are told to glide.
void RestoreCameras(platform::Engine& engine, const std::map<std::string, KeptPose>& poses) {
  auto put = [&](platform::Transform& t) {
    auto it = poses.find(PathOf(t));
    if (it != poses.end()) t.SetPositionAndRotation(it->second.position, it->second.rotation);
    return it != poses.end();
  };
#if TETHER_HAS_PLATFORM_RENDER
  for (auto* c : engine.FindObjectsOfType<platform::Camera>(true)) put(c->transform());
#endif
#if TETHER_HAS_PLATFORM_CAMERA
  for (auto* c : engine.FindObjectsOfType<platform::VirtualCamera>(true))
    if (put(c->transform())) c->GlideNextUpdate();
#endif
  (void)engine;
  (void)put;
}
}  // namespace

int ContentLineOf(const std::string& text, const std::string& objectPath, const std::string& field) {
  // Walk the path's names in order through the text: each must appear as a "name" after the previous one.
  std::size_t at = 0;
  // For "A/B", size 3, `begin` takes the values 0, 2 and 4, and 4 ends the loop after the last
  // name.
  std::size_t begin = 0;
  while (begin <= objectPath.size()) {
    std::size_t end = objectPath.find('/', begin);
    if (end == std::string::npos) end = objectPath.size();
    const std::string name = objectPath.substr(begin, end - begin);
    const std::size_t found = text.find("\"" + name + "\"", at);
    if (found == std::string::npos) return 0;
    // The 2 covers both quotes, so the next search starts behind the name just matched.
    at = found + name.size() + 2;
    begin = end + 1;
  }
  // When the field is not found inside the object, `at` stays at the object's name and that line
  // is returned.
  if (!field.empty()) {
    const std::size_t f = text.find("\"" + field + "\"", at);
    // The field is in the object only if no other object's name comes first.
    if (f != std::string::npos && text.find("\"name\"", at) > f) at = f;
  }
  int line = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

ContentWatcher::ContentWatcher(platform::Engine& engine, ContentWatcherSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
  if (settings_.levelmapTool.empty())
    settings_.levelmapTool = platform::ContentRoot::Get().parent_path() / "tools" / "levelmap.py";
  platform::Log::Info("Watching the scene's files for changes");
}

// Defined here because destroying retiredAssets_ needs the full Asset type, which the header only
// declares.
ContentWatcher::~ContentWatcher() = default;

const platform::Text* ContentWatcher::ErrorLabel() const {
#if TETHER_HAS_PLATFORM_UI
  return overlay_ ? overlay_->GetComponentInChildren<platform::Text>(true) : nullptr;
#else
  return nullptr;
#endif
}

ContentWatcher::Stamp ContentWatcher::StampOf(const fs::path& file) {
  std::error_code ec;
  Stamp s;
  s.time = fs::last_write_time(file, ec);
  // On failure last_write_time yields the smallest time, not the default one; a fresh Stamp makes
  // a missing file compare equal from poll to poll.
  if (ec) return {};
  s.size = fs::file_size(file, ec);
  s.exists = !ec;
  return s;
}

std::string ContentWatcher::MapFor(const std::string& scenePath) const {
  const std::string map = "maps/" + fs::path(scenePath).stem().string() + ".map";
  auto file = platform::ContentRoot::Resolve(map);
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec) ? map : "";
}

std::vector<ContentWatcher::Watched> ContentWatcher::WatchedFiles() const {
  std::vector<Watched> out;
  auto& scenes = platform::SceneManager::Get();
  const int index = scenes.ActiveSceneIndex();
  if (index < 0 || index >= scenes.SceneCount()) return out;
  const std::string& scene = scenes.BuildList()[index];
  out.push_back({scene, ""});
  if (std::string map = MapFor(scene); !map.empty()) out.push_back({map, ""});
  if (auto* cache = engine_.FindService<platform::ResourceCache>()) {
    // The set lists a key once even if several containers hold it. Failed keys are watched too, so
    // repairing or creating such a resource triggers a reload.
    std::set<std::string> keys;
    for (auto& [k, v] : cache->templates) keys.insert(k);
    for (auto& [k, v] : cache->assets) keys.insert(k);
    for (auto& [k, v] : cache->failed) keys.insert(k);
    for (const std::string& k : keys) out.push_back({"resources/" + k + ".json", k});
  }
  return out;
}

void ContentWatcher::Poll(double realSeconds) {
  // Runs ahead of the throttle so that a click is noticed in its own frame, not at the next look.
  ReleaseCamerasOnInput();
  if (realSeconds < nextPoll_) return;
  // Counted from this look, not from the planned time, so a long frame causes no burst of looks:
  // one at 10.3 s puts the next at 10.55 s by default.
  nextPoll_ = realSeconds + settings_.pollSeconds;
  CheckNow();
}

bool ContentWatcher::CheckNow() {
  if (engine_.HasPendingSceneLoad()) return false;  // a load is on its way; look again after it
  auto& scenes = platform::SceneManager::Get();
  const int index = scenes.ActiveSceneIndex();
  const std::string scene = index >= 0 && index < scenes.SceneCount() ? scenes.BuildList()[index] : "";
  const bool sameScene = scene == scene_;
  // After a scene change the stamps start empty, so the loop below only records the new scene's
  // files this time.
  if (!sameScene) {
    stamps_.clear();
    scene_ = scene;
  }
  std::vector<std::string> changedKeys;
  bool changed = false;
  std::string changedMap;
  for (const Watched& w : WatchedFiles()) {
    auto file = platform::ContentRoot::Resolve(w.contentPath);
    const Stamp now = file ? StampOf(*file) : Stamp{};
    auto it = stamps_.find(w.contentPath);
    if (it == stamps_.end()) {
      stamps_.emplace(w.contentPath, now);  // first seen: nothing to reload yet
      continue;
    }
    if (it->second == now) continue;
    // Stored before any reload is tried, so a bad file is not read again at every poll. A deleted
    // file is stored with exists false, so its return counts as a change even with the same time
    // and size.
    it->second = now;
    if (!now.exists) continue;  // an editor between deleting and writing; wait for the file
    if (w.contentPath.rfind("maps/", 0) == 0) {
      changedMap = w.contentPath;
      continue;
    }
    changed = true;
    if (!w.resourceKey.empty()) changedKeys.push_back(w.resourceKey);
  }
  if (!changedMap.empty()) {
    if (!CompileMap(changedMap, scene)) return false;
    // The compiled scene is newer than its stamp now.
    auto file = platform::ContentRoot::Resolve(scene);
    // Without this the next look would take the compiler's own output for a new edit and reload a
    // second time.
    if (file) stamps_[scene] = StampOf(*file);
    changed = true;
  }
  if (!changed) return false;
  return Reload(changedKeys);
}

bool ContentWatcher::CompileMap(const std::string& mapPath, const std::string& scenePath) {
  auto map = platform::ContentRoot::Resolve(mapPath);
  auto scene = platform::ContentRoot::Resolve(scenePath);
  if (!map || !scene) return false;
  std::error_code ec;
  if (!fs::is_regular_file(settings_.levelmapTool, ec)) {
    ShowError(mapPath + ": cannot be compiled: " + settings_.levelmapTool.string() + " is missing");
    return false;
  }
  // popen reads standard output only, so the error stream is merged into it to catch the tool's
  // messages.
  const std::string cmd = ShellQuote(settings_.python) + " " + ShellQuote(settings_.levelmapTool.string()) +
                          " " + ShellQuote(map->string()) + " -o " + ShellQuote(scene->string()) + " 2>&1";
  // Null means the pipe or shell could not be started; an interpreter that does not exist still
  // gives a pipe and shows up as a nonzero exit.
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) {
    ShowError(mapPath + ": cannot run " + settings_.levelmapTool.string());
    return false;
  }
  std::string output;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  // pclose returns a wait status, not the exit code; a tool ended by a signal fails WIFEXITED and
  // counts as failed.
  const int status = ::pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  // The tool names the map by the path it was given; the person knows it by its content path.
  if (const std::size_t at = output.find(map->string()); at != std::string::npos)
    output.replace(at, map->string().size(), mapPath);
  platform::Log::Error("Level map not compiled: " + (output.empty() ? mapPath : output));
  ShowError(output.empty() ? mapPath + ": the map compiler failed" : output);
  return false;
}

// Takes the changed keys out of the cache so that the trial read loads them afresh, then puts the
// old entries back or queues the real load. True means requested; reloads_ goes up only once the
// load has succeeded.
bool ContentWatcher::Reload(const std::vector<std::string>& changedKeys) {
  auto& cache = engine_.Service<platform::ResourceCache>();
  auto& scenes = platform::SceneManager::Get();
  const int index = scenes.ActiveSceneIndex();
  const std::string scene = scenes.BuildList()[index];

  // Read the changed files afresh, keeping the old copies aside until the new ones are known to be good.
  std::map<std::string, platform::GameObject*> oldTemplates;
  std::map<std::string, std::unique_ptr<platform::Asset>> oldAssets;
  // Copied whole, not just for the changed keys, since the trial read may record failures under
  // other keys.
  const auto oldFailed = cache.failed;
  const auto oldFailedWhy = cache.failedWhy;
  for (const std::string& key : changedKeys) {
    if (auto it = cache.templates.find(key); it != cache.templates.end()) {
      oldTemplates[key] = it->second;
      cache.templates.erase(it);
    }
    if (auto it = cache.assets.find(key); it != cache.assets.end()) {
      // Ownership moves out first; erasing the entry with the asset still in it would destroy the
      // asset.
      oldAssets[key] = std::move(it->second);
      cache.assets.erase(it);
    }
    cache.failed.erase(key);
    cache.failedWhy.erase(key);
  }

  platform::ContentLoadResult trial = platform::ContentReader::ReadFile(scene, nullptr, true);
  for (platform::GameObject* root : trial.roots) engine_.DestroyImmediate(root);
  if (!trial.ok) {
    // Back to what the running scene was made of; the failure must not look like a half-built game.
    for (const std::string& key : changedKeys) {
      // What the trial loaded under a changed key is retired too, and the entry is cleared even
      // when there is no old copy to put back.
      if (auto it = cache.templates.find(key); it != cache.templates.end())
        retiredTemplates_.push_back(it->second);
      cache.templates.erase(key);
      if (auto it = cache.assets.find(key); it != cache.assets.end())
        retiredAssets_.push_back(std::move(it->second));
      cache.assets.erase(key);
    }
    for (auto& [key, t] : oldTemplates) cache.templates[key] = t;
    for (auto& [key, a] : oldAssets) cache.assets[key] = std::move(a);
    cache.failed = oldFailed;
    cache.failedWhy = oldFailedWhy;
    std::string shown;
    const std::size_t count = trial.errors.size();
    for (std::size_t i = 0; i < count && i < 4; ++i) shown += (i ? "\n" : "") + WithLine(trial.errors[i]);
    if (count > 4) shown += "\n(and " + std::to_string(count - 4) + " more in the log)";
    // A failed read may bring no messages, and an empty text would make ShowError hide the
    // overlay.
    if (shown.empty()) shown = scene + ": cannot be read";
    platform::Log::Error("Scene not reloaded, the last good one keeps running: " +
                         WithLine(trial.errors.empty() ? scene : trial.errors.front()));
    ShowError(shown);
    return false;
  }
  // The asset list owns what it holds until the watcher is destroyed; the template list has plain
  // pointers only.
  for (auto& [key, t] : oldTemplates) retiredTemplates_.push_back(t);
  for (auto& [key, a] : oldAssets) retiredAssets_.push_back(std::move(a));

  const std::map<std::string, KeptPose> cameras = CameraPoses(engine_);
  // The callback runs after Reload has returned, so poses, index and scene name are captured by
  // value, and the watcher must still be alive then. Restoring and holding come after the load
  // because both search for the new scene's cameras.
  engine_.RequestSceneLoad([this, index, cameras, scene] {
    auto& sm = platform::SceneManager::Get();
    if (!sm.LoadSceneNow(index)) {
      ShowError(scene + ": the reload failed (see the log)");
      return;
    }
    RestoreCameras(engine_, cameras);
    HoldCameras();
    ++reloads_;
    platform::Log::Info("Scene reloaded: " + scene);
  });
  // Clears the old message now, ahead of the queued load, so that an error shown by the callback
  // is not wiped.
  ShowError("");
  return true;
}

// A follow target would pull the kept view straight back to the player, who starts over.
void ContentWatcher::HoldCameras() {
  held_.clear();
#if TETHER_HAS_PLATFORM_CAMERA
  for (auto* c : engine_.FindObjectsOfType<platform::VirtualCamera>(true)) {
    // A camera with no target is not listed, so HoldsCameras stays false when no virtual camera
    // follows anything.
    if (!c->follow.Get()) continue;
    held_.push_back({platform::Ref<platform::VirtualCamera>(c), c->follow});
    c->follow = {};
  }
#endif
}

void ContentWatcher::ReleaseCamerasOnInput() {
  if (held_.empty()) return;
  const platform::InputSystem* input = engine_.FindService<platform::InputSystem>();
  if (!input) return;
  bool touched = !input->Touches().empty();
  for (int b = 0; b < platform::InputSystem::kMouseButtons; ++b) touched |= input->MouseButton(b);
  if (!touched) return;
#if TETHER_HAS_PLATFORM_CAMERA
  for (Held& h : held_) {
    if (platform::VirtualCamera* c = h.camera.Get()) {
      c->follow = h.follow;
      c->GlideNextUpdate();
    }
  }
#endif
  held_.clear();
}

void ContentWatcher::ShowError(std::string error) {
  // Stored before the interface code, so Error() also works in a build without the UI module.
  error_ = std::move(error);
#if TETHER_HAS_PLATFORM_UI
  if (error_.empty()) {
    if (overlay_) overlay_->SetActive(false);
    return;
  }
  platform::Text* label = nullptr;
  if (!overlay_) {
    label = MakeOverlay(engine_, overlay_);
  } else {
    // The overlay may still be inactive here, so the search has to include inactive objects.
    label = overlay_->GetComponentInChildren<platform::Text>(true);
    overlay_->SetActive(true);
  }
  if (label) label->text = "Content error, the last good scene keeps running:\n" + error_;
#endif
}

}  // namespace tether::app
