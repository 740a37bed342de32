#pragma once
// Live reload for the people who make levels (`tether --watch`, the window only): when the running scene's
// file, a template or asset it loaded, or the level map it is compiled from (content/maps/<Scene>.map, by
// tools/levelmap.py) changes on disk, the scene is read again and, only if it reads without error, reloaded
// at the end of the frame with the cameras kept where they were: they hold still, showing what was being
// edited, until the person touches the screen or clicks, and then glide back to the player. A content error
// is logged and shown on screen (file, line, object, field) while the last good scene keeps running; the next
// good save clears it.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {
class Asset;
class Engine;
class GameObject;
class Text;
class Transform;
class VirtualCamera;
}  // namespace platform

namespace tether::app {

struct ContentWatcherSettings {
  double pollSeconds = 0.25;  // real time between looks at the files
  // The map compiler; empty: tools/levelmap.py beside the content folder.
  std::filesystem::path levelmapTool;
  std::string python = "python3";
};

class ContentWatcher {
 public:
  explicit ContentWatcher(platform::Engine& engine, ContentWatcherSettings settings = {});
  ~ContentWatcher();
  ContentWatcher(const ContentWatcher&) = delete;
  ContentWatcher& operator=(const ContentWatcher&) = delete;

  // Once per frame, before the engine's tick, with real seconds since any fixed start.
  void Poll(double realSeconds);
  // Looks at the files now; true when a reload was requested (it happens at the end of the next frame).
  bool CheckNow();

  // The content error on screen, "" when the last change read well.
  const std::string& Error() const { return error_; }
  int Reloads() const { return reloads_; }
  // True while reloaded cameras hold the old view (until the first touch or click).
  bool HoldsCameras() const { return !held_.empty(); }
  // The on-screen label of the error (tests read it); null until the first error.
  const platform::Text* ErrorLabel() const;

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool exists = false;
    bool operator==(const Stamp&) const = default;
  };
  struct Watched {
    std::string contentPath;  // "scenes/Level1.json", "resources/Props/Barrel.json"
    std::string resourceKey;  // "Props/Barrel" for templates and assets, else ""
  };
  std::vector<Watched> WatchedFiles() const;
  std::string MapFor(const std::string& scenePath) const;
  bool CompileMap(const std::string& mapPath, const std::string& scenePath);
  bool Reload(const std::vector<std::string>& changedKeys);
  void ShowError(std::string error);
  static Stamp StampOf(const std::filesystem::path& file);
  void HoldCameras();
  void ReleaseCamerasOnInput();

  platform::Engine& engine_;
  ContentWatcherSettings settings_;
  double nextPoll_ = 0;
  std::string scene_;                    // the scene the stamps belong to
  std::map<std::string, Stamp> stamps_;  // by content path
  std::string error_;
  int reloads_ = 0;
  platform::GameObject* overlay_ = nullptr;
  // Templates and assets replaced by a reload stay alive: survivors (the window system) may still use them.
  std::vector<platform::GameObject*> retiredTemplates_;
  std::vector<std::unique_ptr<platform::Asset>> retiredAssets_;
  struct Held {
    platform::Ref<platform::VirtualCamera> camera;
    platform::Ref<platform::Transform> follow;
  };
  std::vector<Held> held_;
};

// The line of `field` of the object `objectPath` in content text (1-based), or 0 when it cannot be told:
// lets an error read "file:line".
int ContentLineOf(const std::string& text, const std::string& objectPath, const std::string& field);

}  // namespace tether::app
