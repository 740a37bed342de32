#pragma once
// Templates and data assets loaded by resource path from content/resources/<path>.json, e.g.
// "Windows/NewScoreWindow" or "Materials/Red". Each is read once per engine and kept for the run.
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <memory>

#include "platform/core/asset.h"
#include "platform/core/engine_service.h"

namespace platform {

class Engine;
class GameObject;
class Object;
class ReadContext;

class Resources {
 public:
  // The template's root object (never live), or null with an error in the log; `why`, when given, gets the
  // first error (a template including itself names the chain of files).
  static GameObject* Load(std::string_view path, std::string* why = nullptr);
  template <class T>
  static T* LoadAsset(std::string_view path) {
    return dynamic_cast<T*>(LoadAssetObject(path, nullptr));
  }
  static Asset* LoadAssetObject(std::string_view path, ReadContext* ctx);
  // Registers an asset made in code under a path (tests, built-in defaults).
  static void AddAsset(std::string_view path, std::unique_ptr<Asset> asset);
};

class ResourceCache : public EngineService {
 public:
  explicit ResourceCache(Engine&) {}
  ~ResourceCache() override;
  std::unordered_map<std::string, GameObject*> templates;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets;
  std::unordered_map<std::string, bool> failed;
  std::unordered_map<std::string, std::string> failedWhy;
  // Resource paths being read right now, outermost first: a path met again is a cycle.
  std::vector<std::string> loading;
};

}  // namespace platform
