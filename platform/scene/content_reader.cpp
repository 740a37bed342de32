/*
 * Turns JSON level text into game objects, all or nothing. The parser hands each finished
 * top-level object to a Builder while the text is still being read, and the Builder creates it
 * under a hidden staging root. Errors are gathered in a shared ReadContext instead of stopping at
 * the first one. When the text ends, Run reads whatever entries are left, resolves references
 * between objects, and then either moves the roots to their parent or destroys the stage. ReadFile
 * leads into ReadText, while ReadJson gives an already parsed document straight to Run.
 */
#include "platform/scene/content_reader.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"

namespace platform {

namespace {
using json = nlohmann::json;

// Serves a single load: the context, the stage and the ids build up across the streamed entries
// and Run. Once something is staged, Run or Abort has to follow, because only they destroy the
// stage.
class Builder {
 public:
  Builder(std::string_view fileName, bool asTemplate) : asTemplate_(asTemplate) {
    ctx_.file = std::string(fileName);
    // The requested type is not used here: the path alone picks the asset. The context of the read
    // in progress is passed along to the load.
    ctx_.loadAsset = [](std::string_view path, std::type_index, ReadContext& ctx) -> Object* {
      return Resources::LoadAssetObject(path, &ctx);
    };
  }

  // A top-level entry read while the file is still being parsed, so that its parsed text is dropped as soon
  // as it has been read: the whole file never sits in memory as one tree, and reads stay linear in its size.
  void ReadStreamedRoot(const json& o) {
    Stage();
    ReadObject(o, &stage_->transform(), "", 1);
  }
  // The text broke off after some entries were read: nothing of them may stay.
  void Abort() {
    if (stage_) Engine::Get().DestroyImmediate(stage_);
    stage_ = nullptr;
  }

  // After streaming, the object entries are already staged and gone from the "objects" array. What
  // is left there, such as a stray number, is read here and gets its error. A document passed in
  // by ReadJson has all its entries read here.
  ContentLoadResult Run(const json& doc, Transform* parent) {
    ContentLoadResult result;
    // Pointers, not a copy: copying a JSON value recurses as deep as it nests.
    std::vector<const json*> objects;
    // find() on anything but an object finds nothing.
    if (auto it = doc.find("objects"); it != doc.end()) {
      if (!it->is_array()) {
        ctx_.Error("\"objects\" must be an array");
      } else {
        for (auto& o : *it) objects.push_back(&o);
      }
    } else if (auto one = doc.find("object"); one != doc.end()) {
      objects.push_back(&*one);
    } else {
      ctx_.Error("expected {\"objects\": [...]}");
    }
    Engine& engine = Engine::Get();
    Stage();
    for (const json* o : objects) ReadObject(*o, &stage_->transform(), "", 1);
    // After a failed read some objects may be missing, and resolving would only add follow-on
    // errors about them.
    if (!ctx_.HasErrors()) ResolveReferences();
    if (ctx_.HasErrors()) {
      engine.DestroyImmediate(stage_);
      result.errors = ctx_.Errors();
      for (auto& e : result.errors) Log::Error(e);
      return result;
    }
    // Move the roots to their destination, then make them live together: each creation hook finds every
    // object of the file.
    result.roots.reserve(stage_->transform().ChildCount());
    // The list is taken while the roots are still children of the stage. They must then move out
    // before the stage is destroyed, since destroying it takes its children along.
    for (Transform* t : stage_->transform().Children()) result.roots.push_back(&t->gameObject());
    engine.MoveChildren(stage_->transform(), parent);
    engine.DestroyImmediate(stage_);
    // Objects stay dormant when they were read as a template or were placed under a parent that is
    // part of one.
    if (!asTemplate_ && !(parent && parent->gameObject().IsTemplate())) engine.MakeLive(result.roots);
    result.ok = true;
    return result;
  }

 private:
  // Everything is staged under a hidden template root so nothing runs a hook before the whole file is read.
  void Stage() {
    if (!stage_) stage_ = Engine::Get().CreateTemplateObject("<staging>");
  }

  // These keys steer the reader: "type" and "path" pick the component and "enabled" is handled
  // separately. A component field registered under one of these names cannot be set from content.
  static bool IsReserved(const std::string& key) {
    return key == "type" || key == "enabled" || key == "path";
  }

  std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "/" + name;
  }

  // Each value is written back only when its key is present and reads well, so a template copy
  // keeps its own position, rotation or scale where the entry says nothing.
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
      // A single number scales evenly: 2 becomes (2, 2, 2).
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
        // Ids must be unique across the whole file, nested children included. The first object
        // keeps the id, and the duplicate makes the load fail.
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
        // An unknown key fails the load, so a misspelt field does not go unnoticed. The loop goes
        // on in order to report the remaining problems in the same run.
        ctx_.Error("unknown field of " + info.name);
        continue;
      }
      f->read(c, it.value(), ctx_);
    }
    // Applied after the loop, so the component has its other fields before it is switched on or
    // off, wherever the key stands in the entry.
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
      // A type can be registered without a create function. It cannot be added here, though an
      // override may still name it as a base type.
      if (!info || !info->create) {
        ctx_.Error("unknown component type '" + type + "'");
        continue;
      }
      std::unique_ptr<Object> made = info->create();
      // The cast is tested while made still owns the object, so something that is not a component
      // is freed at the end of this pass.
      auto* comp = dynamic_cast<Component*>(made.get());
      if (!comp) {
        ctx_.Error("'" + type + "' is not a component");
        continue;
      }
      // Ownership passes from made to the game object here. The raw pointer stays usable below
      // because the component now belongs to go.
      made.release();
      go.AddComponent(std::unique_ptr<Component>(comp));
      ReadFields(entry, *comp, *info);
    }
    ctx_.field.clear();
  }

  // Changes components that came with a template copy. It runs before the entry's own "components"
  // are added, so an override cannot land on one of those.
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
      std::string path;
      if (auto p = ov.find("path"); p != ov.end() && !p->is_string()) {
        ctx_.Error("an override \"path\" must be a string");
        continue;
      } else if (p != ov.end()) {
        path = p->get<std::string>();
      }
      // Without a path the override applies to the top object of the copy.
      Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
      if (!t) {
        ctx_.Error("override path '" + path + "' is not in the template");
        continue;
      }
      std::string type = ov["type"].get<std::string>();
      const TypeInfo* info = registry.Find(type);
      Component* target = nullptr;
      // The first component that is of the named type, or derives from it, is taken. Naming
      // "Renderer" therefore finds a SkinnedMeshRenderer.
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
      // Fields are looked up in the component's actual type, not the named one, so an override for
      // "Renderer" may also set "mesh" on a SkinnedMeshRenderer.
      ReadFields(ov, *target, *registry.Of(*target));
    }
    ctx_.field.clear();
  }

  // `depth` counts the object's level in the file, 1 for a top-level object.
  void ReadObject(const json& o, Transform* parent, const std::string& parentPath, int depth) {
    // Put back on the way out, so that errors the caller reports afterwards name the caller's
    // object and not this one.
    std::string savedPath = ctx_.objectPath;
    if (!o.is_object()) {
      ctx_.Error("an object entry must be a JSON object");
      return;
    }
    std::string name = "GameObject";
    if (auto it = o.find("name"); it != o.end()) {
      ctx_.objectPath = Join(parentPath, name);
      ctx_.field = "name";
      // Strictly a string: null, which string fields take as "none", names nothing here.
      std::string ignored;
      if (it->is_string())
        name = it->get<std::string>();
      else if (it->is_null())
        ctx_.Error("expected a string, found null");
      else
        FieldCodec<std::string>::Read(*it, ignored, ctx_);  // reports what it found
      ctx_.field.clear();
      ctx_.objectPath = savedPath;
    }
    GameObject* go = nullptr;
    if (auto it = o.find("template"); it != o.end()) {
      ctx_.objectPath = Join(parentPath, name);
      ctx_.field = "template";
      if (!it->is_string()) {
        ctx_.Error("expected a template path");
        ctx_.objectPath = savedPath;
        return;
      }
      std::string why;
      GameObject* tmpl = Resources::Load(it->get<std::string>(), &why);
      if (!tmpl) {
        ctx_.Error("template '" + it->get<std::string>() + "' could not be loaded" +
                   (why.empty() ? "" : ": " + why));
        ctx_.objectPath = savedPath;
        return;
      }
      go = Engine::Get().CloneInactive(*tmpl, parent);
      // A copy keeps its template's name unless the entry gives one. The name is then read back,
      // so error paths show what the object is really called.
      if (o.contains("name")) go->SetName(name);
      name = go->Name();
      ctx_.objectPath = Join(parentPath, name);
      ctx_.field.clear();
      ApplyOverrides(o, *go);
    } else {
      // Plain objects are created as template objects too, which keeps them dormant until Run
      // makes the whole file live.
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
      } else if (depth >= ContentReader::kMaxObjectDepth && !it->empty()) {
        // Reading (and later cloning or destroying) recurses once per level: refuse rather than overflow.
        ctx_.field = "children";
        ctx_.Error("objects nest deeper than " + std::to_string(ContentReader::kMaxObjectDepth) + " levels");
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
              // Only this child is left out; its siblings are still read so that their errors show
              // up as well.
              continue;
            }
            at = inner;
            // For a child "Lamp" with "under": "Body" inside "Car", path becomes "Car/Body" and
            // errors name "Car/Body/Lamp".
            path = Join(here, under.get<std::string>());
          }
          ReadObject(child, at, path, depth + 1);
        }
      }
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      // "comment" is accepted but read nowhere, which leaves room for notes in content. "under" is
      // used by the parent's loop over its children, not by the object itself.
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

  // "#door" looks up the id "door". Anything else is a path from the top of the file: "Car/Body"
  // takes a root named "Car" and searches it for "Body". When several roots share a name, the
  // search goes on until one of them contains the rest of the path.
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

  // Applied once every object of the file exists, so a reference may point to an object that comes
  // later in the text. Errors use the place stored with the reference, because the context has
  // moved on since it was read.
  void ResolveReferences() {
    for (auto& d : ctx_.DeferredReferences()) {
      GameObject* target = Lookup(d.reference);
      if (!target) {
        ctx_.ErrorAt(d.where, "reference '" + d.reference + "' matches no object of the file");
        continue;
      }
      // An empty string means the target was accepted; any other text is the reason it was not.
      std::string error = d.apply(*target);
      if (!error.empty()) ctx_.ErrorAt(d.where, error);
    }
  }

  ReadContext ctx_;
  bool asTemplate_;
  // Null until the first Stage() call and again after Abort().
  GameObject* stage_ = nullptr;
  std::unordered_map<std::string, Ref<GameObject>> ids_;
};

// The DOM builder of the library, but keeping where parsing stopped: its own errors for out-of-range
// numbers carry no position.
class PositionedDomParser : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  // With `onRoot`, each finished entry of the top-level "objects" array is handed over and removed.
  explicit PositionedDomParser(json& root, std::function<void(const json&)> onRoot = {})
      : json_sax_dom_parser(root, false), root_(root), onRoot_(std::move(onRoot)) {}
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    // The offset counts from zero. A five-character number that ends at position 20 starts at
    // offset 15, while any other error at position 20 points at offset 19.
    failed = true;
    // A number that does not fit is reported at its first character; anything else where reading stopped.
    offset =
        e.id == 406 && token.size() <= position ? position - token.size() : (position ? position - 1 : 0);
    std::string what = e.what();
    // The library's own prefix and position are cut off, because Parse puts the file name, line
    // and column in front.
    if (auto bracket = what.find("] "); what.starts_with("[json.exception") && bracket != std::string::npos)
      what.erase(0, bracket + 2);
    if (what.starts_with("parse error"))
      if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    message = what;
    // Returning false tells the library to stop parsing.
    return false;
  }
  // The DOM keeps the last of two equal keys; a level that says a thing twice most likely meant both.
  bool start_object(std::size_t elements) {
    // Each open object has its own set of keys, so a parent and its child may both use "name".
    keys.emplace_back();
    ++depth_;
    return json_sax_dom_parser::start_object(elements);
  }
  bool end_object() {
    if (!keys.empty()) keys.pop_back();
    --depth_;
    // The base class has to close the object first; only then is the entry complete and ready to
    // hand over.
    if (!json_sax_dom_parser::end_object()) return false;
    // The root object is depth 1, its "objects" array 2 and an entry 3, so closing an entry brings
    // the depth back to 2. Objects nested inside an entry close at a greater depth and stay part
    // of it.
    if (inObjects_ && depth_ == 2 && onRoot_) {
      json& entries = root_["objects"];
      onRoot_(entries.back());
      // Removing the entry frees its tree and also keeps Run from building the same object a
      // second time.
      entries.erase(entries.size() - 1);
    }
    return true;
  }
  bool start_array(std::size_t elements) {
    // Depth 1 limits this to an array directly in the root object; an "objects" key deeper in the
    // file starts no streaming.
    if (depth_ == 1 && topKey_ == "objects") inObjects_ = true;
    ++depth_;
    return json_sax_dom_parser::start_array(elements);
  }
  bool end_array() {
    // Closing an array inside an entry leaves the depth above 1, so streaming goes on until the
    // top-level array itself ends.
    if (--depth_ == 1) inObjects_ = false;
    return json_sax_dom_parser::end_array();
  }
  bool key(std::string& k) {
    if (!keys.empty() && !keys.back().insert(k).second) {
      failed = true;
      // This callback is given no offset, so the message has to go without a line and column.
      positioned = false;
      message = "\"" + k + "\" is given twice";
      return false;
    }
    if (depth_ == 1) topKey_ = k;
    return json_sax_dom_parser::key(k);
  }
  bool failed = false;
  bool positioned = true;
  std::size_t offset = 0;
  std::string message;
  std::vector<std::unordered_set<std::string>> keys;

 private:
  json& root_;
  std::function<void(const json&)> onRoot_;
  int depth_ = 0;
  bool inObjects_ = false;
  std::string topKey_;
};

// onRoot may have received entries before an error is found, so a caller that passes one must undo
// its work when this returns false, as ReadText does with Abort.
bool Parse(std::string_view text, std::string_view fileName, json& doc, std::string& error,
           std::function<void(const json&)> onRoot) {
  doc = json();
  PositionedDomParser parser(doc, std::move(onRoot));
  if (json::sax_parse(text, &parser) && !parser.failed) return true;
  // A failed parse leaves a null document, not a half-filled one.
  doc = json();
  const std::size_t at = std::min(parser.offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  error =
      std::string(fileName) +
      (parser.positioned ? ": line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1)
                         : std::string()) +
      ": malformed JSON" + (parser.message.empty() ? std::string() : ": " + parser.message);
  return false;
}
}  // namespace

ContentLoadResult ContentReader::ReadJson(const json& doc, std::string_view fileName, Transform* parent,
                                          bool asTemplate) {
  Builder b(fileName, asTemplate);
  return b.Run(doc, parent);
}

bool ContentReader::ParseJson(std::string_view text, std::string_view fileName, json& doc,
                              std::string& error) {
  // With no callback nothing is removed, so doc receives the complete tree.
  return Parse(text, fileName, doc, error, {});
}

ContentLoadResult ContentReader::ReadText(std::string_view text, std::string_view fileName, Transform* parent,
                                          bool asTemplate) {
  Builder b(fileName, asTemplate);
  json doc;
  std::string error;
  if (!Parse(text, fileName, doc, error, [&b](const json& o) { b.ReadStreamedRoot(o); })) {
    // The result then carries only the parse error; problems noted in entries read before it are
    // dropped together with those entries.
    b.Abort();
    ContentLoadResult r;
    r.errors.push_back(error);
    Log::Error(error);
    return r;
  }
  return b.Run(doc, parent);
}

ContentLoadResult ContentReader::ReadFile(std::string_view contentPath, Transform* parent, bool asTemplate) {
  ContentLoadResult r;
  std::string error;
  auto file = ContentRoot::Resolve(contentPath, &error);
  std::string text;
  if (!file || !ReadTextFile(*file, text, error)) {
    // Covers both a path that does not resolve and a file that does not read, with a general
    // message when neither left a text.
    r.errors.push_back(error.empty() ? std::string(contentPath) + ": cannot be read" : error);
    for (auto& e : r.errors) Log::Error(e);
    return r;
  }
  // Errors name the content path as the caller gave it, not the resolved file.
  return ReadText(text, contentPath, parent, asTemplate);
}

}  // namespace platform
