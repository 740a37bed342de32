#include "platform/scene/content_reader.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"

namespace platform {

namespace {
using json = nlohmann::json;

class Builder {
 public:
  Builder(std::string_view fileName, bool asTemplate) : asTemplate_(asTemplate) {
    ctx_.file = std::string(fileName);
    ctx_.loadAsset = [](std::string_view path, std::type_index, ReadContext& ctx) -> Object* {
      return Resources::LoadAssetObject(path, &ctx);
    };
  }

  ContentLoadResult Run(const json& doc, Transform* parent) {
    ContentLoadResult result;
    const json* objects = nullptr;
    if (doc.is_object() && doc.contains("objects")) {
      objects = &doc["objects"];
    } else if (doc.is_object() && doc.contains("object")) {
      single_ = json::array({doc["object"]});
      objects = &single_;
    } else {
      ctx_.Error("expected {\"objects\": [...]}");
    }
    if (objects && !objects->is_array()) {
      ctx_.Error("\"objects\" must be an array");
      objects = nullptr;
    }
    Engine& engine = Engine::Get();
    // Staged under a hidden template root so nothing runs a hook before the whole file is read.
    stage_ = engine.CreateTemplateObject("<staging>");
    if (objects) {
      for (auto& o : *objects) ReadObject(o, &stage_->transform(), "");
    }
    if (!ctx_.HasErrors()) ResolveReferences();
    if (ctx_.HasErrors()) {
      engine.DestroyImmediate(stage_);
      result.errors = ctx_.Errors();
      for (auto& e : result.errors) Log::Error(e);
      return result;
    }
    // Move the roots to their destination, then make them live in order.
    std::vector<Transform*> roots = stage_->transform().Children();
    for (Transform* t : roots) {
      t->SetParent(parent, false);
      result.roots.push_back(&t->gameObject());
    }
    engine.DestroyImmediate(stage_);
    if (!asTemplate_ && !(parent && parent->gameObject().IsTemplate())) {
      for (GameObject* go : result.roots) engine.MakeLive(*go);
    }
    result.ok = true;
    return result;
  }

 private:
  static bool IsReserved(const std::string& key) {
    return key == "type" || key == "enabled" || key == "path";
  }

  std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "/" + name;
  }

  void ReadTransform(const json& o, GameObject& go) {
    Transform& t = go.transform();
    ctx_.field = "position";
    if (auto it = o.find("position"); it != o.end()) {
      Vector3 p = t.LocalPosition();
      if (FieldCodec<Vector3>::Read(*it, p, ctx_)) t.SetLocalPosition(p);
    }
    ctx_.field = "rotation";
    if (auto it = o.find("rotation"); it != o.end()) {
      Quaternion q = t.LocalRotation();
      if (FieldCodec<Quaternion>::Read(*it, q, ctx_)) t.SetLocalRotation(q);
    }
    ctx_.field = "scale";
    if (auto it = o.find("scale"); it != o.end()) {
      Vector3 s = t.LocalScale();
      if (it->is_number()) {
        float u = 1;
        if (FieldCodec<float>::Read(*it, u, ctx_)) t.SetLocalScale({u, u, u});
      } else if (FieldCodec<Vector3>::Read(*it, s, ctx_)) {
        t.SetLocalScale(s);
      }
    }
    ctx_.field.clear();
  }

  void ReadHeader(const json& o, GameObject& go) {
    if (auto it = o.find("tag"); it != o.end()) {
      ctx_.field = "tag";
      std::string tag;
      if (FieldCodec<std::string>::Read(*it, tag, ctx_)) go.SetTag(tag);
    }
    if (auto it = o.find("layer"); it != o.end()) {
      ctx_.field = "layer";
      int layer = 0;
      if (FieldCodec<int>::Read(*it, layer, ctx_)) {
        if (layer < 0 || layer > 31)
          ctx_.Error("layer must be 0..31");
        else
          go.SetLayer(layer);
      }
    }
    if (auto it = o.find("active"); it != o.end()) {
      ctx_.field = "active";
      bool active = true;
      if (FieldCodec<bool>::Read(*it, active, ctx_)) go.SetActive(active);
    }
    if (auto it = o.find("id"); it != o.end()) {
      ctx_.field = "id";
      std::string id;
      if (FieldCodec<std::string>::Read(*it, id, ctx_)) {
        if (ids_.count(id))
          ctx_.Error("id '" + id + "' is used twice");
        else
          ids_[id] = Ref<GameObject>(&go);
      }
    }
    ctx_.field.clear();
  }

  // Reads the fields of one component entry onto `c` (all keys but the reserved ones).
  void ReadFields(const json& entry, Component& c, const TypeInfo& info) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (IsReserved(it.key())) continue;
      ctx_.field = it.key();
      const FieldInfo* f = info.FindField(it.key());
      if (!f) {
        ctx_.Error("unknown field of " + info.name);
        continue;
      }
      f->read(c, it.value(), ctx_);
    }
    if (auto it = entry.find("enabled"); it != entry.end()) {
      ctx_.field = "enabled";
      bool enabled = true;
      if (FieldCodec<bool>::Read(*it, enabled, ctx_)) c.SetEnabled(enabled);
    }
    ctx_.field.clear();
  }

  void ReadComponents(const json& o, GameObject& go) {
    auto it = o.find("components");
    if (it == o.end()) return;
    ctx_.field = "components";
    if (!it->is_array()) {
      ctx_.Error("\"components\" must be an array");
      return;
    }
    auto& registry = TypeRegistry::Global();
    for (auto& entry : *it) {
      ctx_.field = "components";
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        ctx_.Error("a component needs a \"type\"");
        continue;
      }
      std::string type = entry["type"].get<std::string>();
      const TypeInfo* info = registry.Find(type);
      if (!info || !info->create) {
        ctx_.Error("unknown component type '" + type + "'");
        continue;
      }
      std::unique_ptr<Object> made = info->create();
      auto* comp = dynamic_cast<Component*>(made.get());
      if (!comp) {
        ctx_.Error("'" + type + "' is not a component");
        continue;
      }
      made.release();
      go.AddComponent(std::unique_ptr<Component>(comp));
      ReadFields(entry, *comp, *info);
    }
    ctx_.field.clear();
  }

  void ApplyOverrides(const json& o, GameObject& root) {
    auto it = o.find("overrides");
    if (it == o.end()) return;
    ctx_.field = "overrides";
    if (!it->is_array()) {
      ctx_.Error("\"overrides\" must be an array");
      return;
    }
    auto& registry = TypeRegistry::Global();
    for (auto& ov : *it) {
      ctx_.field = "overrides";
      if (!ov.is_object() || !ov.contains("type") || !ov["type"].is_string()) {
        ctx_.Error("an override needs a \"type\"");
        continue;
      }
      std::string path = ov.contains("path") && ov["path"].is_string() ? ov["path"].get<std::string>() : "";
      Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
      if (!t) {
        ctx_.Error("override path '" + path + "' is not in the template");
        continue;
      }
      std::string type = ov["type"].get<std::string>();
      const TypeInfo* info = registry.Find(type);
      Component* target = nullptr;
      if (info)
        for (auto& c : t->gameObject().Components())
          if (const TypeInfo* ci = registry.Of(*c); ci && ci->IsA(*info)) {
            target = c.get();
            break;
          }
      if (!target) {
        ctx_.Error("override: '" + t->gameObject().Name() + "' has no component '" + type + "'");
        continue;
      }
      ReadFields(ov, *target, *registry.Of(*target));
    }
    ctx_.field.clear();
  }

  void ReadObject(const json& o, Transform* parent, const std::string& parentPath) {
    std::string savedPath = ctx_.objectPath;
    if (!o.is_object()) {
      ctx_.Error("an object entry must be a JSON object");
      return;
    }
    std::string name = "GameObject";
    if (auto it = o.find("name"); it != o.end() && it->is_string()) name = it->get<std::string>();
    GameObject* go = nullptr;
    if (auto it = o.find("template"); it != o.end()) {
      ctx_.objectPath = Join(parentPath, name);
      ctx_.field = "template";
      if (!it->is_string()) {
        ctx_.Error("expected a template path");
        ctx_.objectPath = savedPath;
        return;
      }
      GameObject* tmpl = Resources::Load(it->get<std::string>());
      if (!tmpl) {
        ctx_.Error("template '" + it->get<std::string>() + "' could not be loaded");
        ctx_.objectPath = savedPath;
        return;
      }
      go = Engine::Get().CloneInactive(*tmpl, parent);
      if (o.contains("name")) go->SetName(name);
      name = go->Name();
      ctx_.objectPath = Join(parentPath, name);
      ctx_.field.clear();
      ApplyOverrides(o, *go);
    } else {
      go = Engine::Get().CreateTemplateObject(name, parent);
      ctx_.objectPath = Join(parentPath, name);
    }
    ReadHeader(o, *go);
    ReadTransform(o, *go);
    ReadComponents(o, *go);
    if (auto it = o.find("children"); it != o.end()) {
      if (!it->is_array()) {
        ctx_.field = "children";
        ctx_.Error("\"children\" must be an array");
      } else {
        std::string here = ctx_.objectPath;
        for (auto& child : *it) {
          // A child may go under an inner object of a template copy: {"under": "Body", ...}.
          Transform* at = &go->transform();
          std::string path = here;
          if (child.is_object() && child.contains("under")) {
            const json& under = child["under"];
            Transform* inner = under.is_string() ? go->transform().Find(under.get<std::string>()) : nullptr;
            if (!inner) {
              ctx_.field = "under";
              ctx_.Error("\"under\" must name an object inside '" + go->Name() + "'");
              continue;
            }
            at = inner;
            path = Join(here, under.get<std::string>());
          }
          ReadObject(child, at, path);
        }
      }
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      static const char* const known[] = {"name",     "id",        "tag",     "layer",      "active",
                                          "position", "rotation",  "scale",   "components", "children",
                                          "template", "overrides", "comment", "under"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) {
        ctx_.field = it.key();
        ctx_.Error("unknown object key");
      }
    }
    ctx_.field.clear();
    ctx_.objectPath = savedPath;
  }

  GameObject* Lookup(const std::string& ref) {
    if (!ref.empty() && ref[0] == '#') {
      auto it = ids_.find(ref.substr(1));
      return it == ids_.end() ? nullptr : it->second.Get();
    }
    std::string_view path = ref;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* t : stage_->transform().Children()) {
      if (t->gameObject().Name() != head) continue;
      if (slash == std::string_view::npos) return &t->gameObject();
      if (Transform* found = t->Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
  }

  void ResolveReferences() {
    for (auto& d : ctx_.DeferredReferences()) {
      GameObject* target = Lookup(d.reference);
      if (!target) {
        ctx_.ErrorAt(d.where, "reference '" + d.reference + "' matches no object of the file");
        continue;
      }
      std::string error = d.apply(*target);
      if (!error.empty()) ctx_.ErrorAt(d.where, error);
    }
  }

  ReadContext ctx_;
  bool asTemplate_;
  GameObject* stage_ = nullptr;
  json single_;
  std::unordered_map<std::string, Ref<GameObject>> ids_;
};

std::string DescribeParseError(const json::parse_error& e) {
  return std::string(e.what());
}
}  // namespace

ContentLoadResult ContentReader::ReadJson(const json& doc, std::string_view fileName, Transform* parent,
                                          bool asTemplate) {
  Builder b(fileName, asTemplate);
  return b.Run(doc, parent);
}

ContentLoadResult ContentReader::ReadText(std::string_view text, std::string_view fileName, Transform* parent,
                                          bool asTemplate) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    ContentLoadResult r;
    // Re-parse with exceptions only to get the position of the fault for the message.
    try {
      json ignored = json::parse(text);
      (void)ignored;
    } catch (const json::parse_error& e) {
      r.errors.push_back(std::string(fileName) + ": malformed JSON: " + DescribeParseError(e));
    } catch (...) {
      r.errors.push_back(std::string(fileName) + ": malformed JSON");
    }
    if (r.errors.empty()) r.errors.push_back(std::string(fileName) + ": malformed JSON");
    for (auto& e : r.errors) Log::Error(e);
    return r;
  }
  return ReadJson(doc, fileName, parent, asTemplate);
}

ContentLoadResult ContentReader::ReadFile(std::string_view contentPath, Transform* parent, bool asTemplate) {
  ContentLoadResult r;
  std::string error;
  auto file = ContentRoot::Resolve(contentPath, &error);
  std::string text;
  if (!file || !ReadTextFile(*file, text, error)) {
    r.errors.push_back(error.empty() ? std::string(contentPath) + ": cannot be read" : error);
    for (auto& e : r.errors) Log::Error(e);
    return r;
  }
  return ReadText(text, contentPath, parent, asTemplate);
}

}  // namespace platform
