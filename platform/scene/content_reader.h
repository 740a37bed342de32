#pragma once
// Builds game objects from content text (JSON). A file holds {"objects": [ ... ]}; each object:
//   {"name": "Door", "id": "door1", "tag": "Finish", "layer": 3, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "DoorController", "enabled": true, "speed": 2, "target": "Level/Exit"}],
//    "children": [ ... ]}
// or a template copy with overrides:
//   {"template": "Props/Barrel", "name": "Barrel 2", "position": [..],
//    "overrides": [{"path": "Body", "type": "Rigidbody", "mass": 3}], "children": [ ... ]}
// References name objects of the same file by path from a top-level object ("Level/Exit") or by id
// ("#door1"). Nothing of a file with an error is kept: every object it made is removed before any hook runs.
// Limits: objects nest through "children" at most kMaxObjectDepth levels in one file, and templates include
// templates at most kMaxTemplateNesting deep; a template that includes itself, directly or through others,
// is an error naming the chain of files.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class Transform;

struct ContentLoadResult {
  bool ok = false;
  std::vector<GameObject*> roots;
  std::vector<std::string> errors;  // each names the file, the object path and the field
};

class ContentReader {
 public:
  static constexpr int kMaxObjectDepth = 64;
  static constexpr int kMaxTemplateNesting = 8;

  // Reads `text` (named `fileName` in messages). Objects go under `parent` (or the scene root). When
  // `asTemplate` is set they are kept out of the scene and never run hooks; otherwise they are made live
  // in hierarchy order once everything was read.
  static ContentLoadResult ReadText(std::string_view text, std::string_view fileName,
                                    Transform* parent = nullptr, bool asTemplate = false);
  static ContentLoadResult ReadFile(std::string_view contentPath, Transform* parent = nullptr,
                                    bool asTemplate = false);
  // Parses content text; on failure `error` reads "<fileName>: line L, column C: malformed JSON: <why>".
  static bool ParseJson(std::string_view text, std::string_view fileName, nlohmann::json& doc,
                        std::string& error);
  static ContentLoadResult ReadJson(const nlohmann::json& doc, std::string_view fileName, Transform* parent,
                                    bool asTemplate);
};

}  // namespace platform
