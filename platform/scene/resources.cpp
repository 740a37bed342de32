/*
 * Loads templates and data assets by resource path and keeps both outcomes in the engine's
 * ResourceCache: a loaded object is handed out again, and a failed path is refused without another
 * read. A template is built by ContentReader as an object tree outside the scene; an asset is
 * created from its "type" and filled field by field through the type registry. Both kinds of load
 * put their path on one shared stack while they read, which is how cycles and too deep nesting are
 * caught when a load leads to another.
 */
#include "platform/scene/resources.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/content_root.h"

namespace platform {

namespace {
using json = nlohmann::json;

ResourceCache& Cache() {
  return Engine::Get().Service<ResourceCache>();
}

std::string ResourceFile(std::string_view path) {
  return "resources/" + std::string(path) + ".json";
}

// `error` is filled by whichever step fails first: resolving the path, reading the file or parsing
// it. ReadTextFile runs only when the path resolved.
bool LoadJson(const std::string& contentPath, json& doc, std::string& error) {
  auto file = ContentRoot::Resolve(contentPath, &error);
  std::string text;
  if (!file || !ReadTextFile(*file, text, error)) return false;
  return ContentReader::ParseJson(text, contentPath, doc, error);
}

// Marks `key` as being read for the lifetime of the guard; refuses a key already being read (a cycle) and
// nesting beyond the limit, with `error` naming the chain.
class LoadingGuard {
 public:
  explicit LoadingGuard(std::string key) : loading_(Cache().loading) {
    auto it = std::find(loading_.begin(), loading_.end(), key);
    // The limit counts loads already in progress: with kMaxTemplateNesting at 8, the eighth nested
    // path is still accepted and the ninth refused.
    if (it != loading_.end() || static_cast<int>(loading_.size()) >= ContentReader::kMaxTemplateNesting) {
      std::string chain;
      // A cycle is shown from the first meeting of the repeated path: with A, B, C being read and
      // B asked for again, the chain lists the files of B, C and B. For too deep nesting it starts
      // at the outermost path.
      for (auto c = it == loading_.end() ? loading_.begin() : it; c != loading_.end(); ++c)
        chain += ResourceFile(*c) + " -> ";
      chain += ResourceFile(key);
      error_ = it != loading_.end()
                   ? "a cycle of resources: " + chain
                   : "resources nest deeper than " + std::to_string(ContentReader::kMaxTemplateNesting) +
                         " files: " + chain;
      return;
    }
    loading_.push_back(std::move(key));
    pushed_ = true;
  }
  ~LoadingGuard() {
    // Guards are locals of nested calls, so the last entry is this guard's own. A refused guard
    // added nothing and must not remove an entry of an outer load.
    if (pushed_) loading_.pop_back();
  }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::string>& loading_;
  std::string error_;
  bool pushed_ = false;
};
}  // namespace

ResourceCache::~ResourceCache() = default;

GameObject* Resources::Load(std::string_view path, std::string* why) {
  auto& cache = Cache();
  std::string key(path);
  if (auto it = cache.templates.find(key); it != cache.templates.end()) {
    if (it->second) return it->second;
  }
  if (cache.failed.count(key)) {
    if (why) *why = cache.failedWhy[key];
    return nullptr;
  }
  LoadingGuard guard(key);
  if (!guard.Error().empty()) {
    // Not cached as failed: the outer reads of the chain fail, log it with their place, and are cached.
    if (why) *why = guard.Error();
    return nullptr;
  }
  ContentLoadResult r = ContentReader::ReadFile(ResourceFile(path), nullptr, true);
  if (!r.ok || r.roots.empty()) {
    cache.failed[key] = true;
    // A file that read well but made no object is a failure too. Only this case gets its message
    // and log entry here.
    if (r.ok) r.errors.push_back(ResourceFile(path) + ": holds no object");
    if (r.ok) Log::Error(r.errors.back());
    if (!r.errors.empty()) cache.failedWhy[key] = r.errors.front();
    if (why) *why = cache.failedWhy[key];
    return nullptr;
  }
  // A template file holds one root; any further roots become its children.
  GameObject* root = r.roots.front();
  for (size_t i = 1; i < r.roots.size(); ++i) r.roots[i]->transform().SetParent(&root->transform(), false);
  cache.templates[key] = root;
  return root;
}

Asset* Resources::LoadAssetObject(std::string_view path, ReadContext* outer) {
  auto& cache = Cache();
  std::string key(path);
  // Loaded assets are looked up before failures, so an asset registered with AddAsset is found
  // even if its path failed to load earlier.
  if (auto it = cache.assets.find(key); it != cache.assets.end()) return it->second.get();
  // A nested load reports to the context of the asset that asked for it, so the message belongs to
  // that outer read; a load with no context writes to the log.
  auto fail = [&](const std::string& message) -> Asset* {
    if (outer) {
      outer->Error(message);
    } else {
      Log::Error(message);
    }
    return nullptr;
  };
  if (cache.failed.count(key)) return fail("asset '" + key + "' could not be loaded");
  LoadingGuard guard(key);
  if (!guard.Error().empty()) return fail(guard.Error());
  std::string file = ResourceFile(path);
  json doc;
  std::string error;
  if (!LoadJson(file, doc, error)) {
    cache.failed[key] = true;
    return fail(error);
  }
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    cache.failed[key] = true;
    return fail(file + ": an asset needs a \"type\"");
  }
  const TypeInfo* info = TypeRegistry::Global().Find(doc["type"].get<std::string>());
  if (!info || !info->create) {
    cache.failed[key] = true;
    return fail(file + ": unknown asset type '" + doc["type"].get<std::string>() + "'");
  }
  std::unique_ptr<Object> made = info->create();
  auto* asset = dynamic_cast<Asset*>(made.get());
  if (!asset) {
    cache.failed[key] = true;
    return fail(file + ": '" + info->name + "' is not an asset type");
  }
  // Ownership moves only once the cast has succeeded. Before that `made` deletes an object of the
  // wrong type, and from here `owned` deletes the asset if a field fails.
  made.release();
  std::unique_ptr<Asset> owned(asset);
  ReadContext ctx;
  ctx.file = file;
  ctx.objectPath = key;
  // An asset field that names another asset comes back through LoadAssetObject, with the current
  // context as the outer one and the guard's stack still holding this path.
  ctx.loadAsset = [](std::string_view p, std::type_index, ReadContext& c) -> Object* {
    return Resources::LoadAssetObject(p, &c);
  };
  // An unknown field does not end the loop, so one load reports the problems of all fields
  // together.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "type" || it.key() == "comment") continue;
    ctx.field = it.key();
    const FieldInfo* f = info->FindField(it.key());
    if (!f) {
      ctx.Error("unknown field of " + info->name);
      continue;
    }
    f->read(*asset, it.value(), ctx);
  }
  if (!ctx.DeferredReferences().empty()) {
    // Clearing the field keeps this error from being pinned on whichever field was read last.
    ctx.field.clear();
    ctx.Error("assets cannot refer to scene objects");
  }
  if (ctx.HasErrors()) {
    cache.failed[key] = true;
    for (auto& e : ctx.Errors()) Log::Error(e);
    return fail("asset '" + key + "' could not be loaded");
  }
  // OnLoaded runs with fields, name and path all set, and before the asset is in the cache.
  asset->SetName(key);
  asset->SetPath(key);
  asset->OnLoaded();
  Asset* raw = asset;
  cache.assets[key] = std::move(owned);
  return raw;
}

// `asset` must not be null. A name it already has is kept, and an asset stored under the same path
// is replaced and destroyed.
void Resources::AddAsset(std::string_view path, std::unique_ptr<Asset> asset) {
  asset->SetPath(std::string(path));
  if (asset->Name().empty()) asset->SetName(std::string(path));
  Cache().assets[std::string(path)] = std::move(asset);
}

}  // namespace platform
