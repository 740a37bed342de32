#pragma once
// Small room templates and a generator scene for the level tests. A test room is a 10 x 10 floor with its
// root at the centre; every declared side gets two points, 1.5 to either side of the edge's middle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/level/level_generator.h"
#include "game/level/level_types.h"
#include "game/level/room_description.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/toolkit/windows/window_test_support.h"

namespace game::level::testing {

struct RoomSpec {
  RoomSpec() = default;
  RoomSpec(std::string n, std::string in, std::string out, std::string children = "", std::string fields = "",
           std::string down = "")
      : name(std::move(n)),
        enters(std::move(in)),
        exits(std::move(out)),
        extraChildren(std::move(children)),
        extraFields(std::move(fields)),
        downPoints(std::move(down)) {}
  std::string name;
  std::string enters;         // letters: D(own), L(eft), R(ight)
  std::string exits;          // letters: T(op), L(eft), R(ight)
  std::string extraChildren;  // JSON objects, each starting with a comma
  std::string extraFields;    // RoomDescription fields, each starting with a comma
  std::string downPoints;     // replaces the enterDownPoints list when set
};

inline std::string PointList(const std::string& root, const std::string& prefix, bool on) {
  if (!on) return "[]";
  return "[\"" + root + "/Points/" + prefix + "A\", \"" + root + "/Points/" + prefix + "B\"]";
}

// Two points per side: `prefix` + "A" / "B" at `at` moved by -1.5 / +1.5 along the edge.
inline std::string Points(const std::string& prefix, float x, float z, bool alongX) {
  auto p = [&](const char* tag, float d) {
    const float px = alongX ? x + d : x, pz = alongX ? z : z + d;
    return R"({"name": ")" + prefix + tag + R"(", "position": [)" + std::to_string(px) + ", 0, " +
           std::to_string(pz) + "]}";
  };
  return p("A", -1.5f) + "," + p("B", 1.5f);
}

inline std::string RoomJson(const RoomSpec& s, const std::string& root) {
  auto has = [](const std::string& set, char c) { return set.find(c) != std::string::npos; };
  std::vector<std::string> pts;
  if (has(s.enters, 'D')) pts.push_back(Points("EnterDown", 0, -5, true));
  if (has(s.enters, 'L')) pts.push_back(Points("EnterLeft", -5, 0, false));
  if (has(s.enters, 'R')) pts.push_back(Points("EnterRight", 5, 0, false));
  if (has(s.exits, 'T')) pts.push_back(Points("ExitTop", 0, 5, true));
  if (has(s.exits, 'L')) pts.push_back(Points("ExitLeft", -5, 0, false));
  if (has(s.exits, 'R')) pts.push_back(Points("ExitRight", 5, 0, false));
  std::string points;
  for (const auto& p : pts) points += (points.empty() ? "" : ",") + p;
  const auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
  return R"({"name": ")" + s.name + R"(", "components": [{"type": "RoomDescription",
      "hasLeftEnters": )" +
         b(has(s.enters, 'L')) + R"(, "hasDownEnters": )" + b(has(s.enters, 'D')) +
         R"(, "hasRightEnters": )" + b(has(s.enters, 'R')) + R"(, "enterDownPoints": )" +
         (s.downPoints.empty() ? PointList(root, "EnterDown", has(s.enters, 'D')) : s.downPoints) +
         R"(, "enterLeftPoints": )" + PointList(root, "EnterLeft", has(s.enters, 'L')) +
         R"(, "enterRightPoints": )" + PointList(root, "EnterRight", has(s.enters, 'R')) +
         R"(, "hasLeftExits": )" + b(has(s.exits, 'L')) + R"(, "hasTopExits": )" + b(has(s.exits, 'T')) +
         R"(, "hasRightExits": )" + b(has(s.exits, 'R')) + R"(, "exitTopPoints": )" +
         PointList(root, "ExitTop", has(s.exits, 'T')) + R"(, "exitLeftPoints": )" +
         PointList(root, "ExitLeft", has(s.exits, 'L')) + R"(, "exitRightPoints": )" +
         PointList(root, "ExitRight", has(s.exits, 'R')) + R"(, "colliderListeners": [")" + root +
         R"(/EntryTrigger"])" + s.extraFields + R"(}],
      "children": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "EntryTrigger", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 2, 8]}, {"type": "ColliderListener"}]},
        {"name": "Points", "children": [)" +
         points + "]}" + s.extraChildren + "]}";
}

// Registers the room as the template "Test/Rooms/<name>".
inline void AddRoom(const RoomSpec& s) {
  toolkit::windows::testing::AddTemplate("Test/Rooms/" + s.name,
                                         R"({"objects": [)" + RoomJson(s, s.name) + "]}");
}

inline std::string Quoted(const std::vector<std::string>& names, const std::string& prefix = "Test/Rooms/") {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + prefix + names[i] + "\"";
  return out + "]";
}

// A scene with a start room (top exits only) and a generator below "Level", which carries the navigation
// surface. `generatorFields` start with a comma.
inline std::string GeneratorScene(const std::vector<std::string>& rooms, const std::string& generatorFields,
                                  const std::string& finish = R"(["Test/Rooms/Finish"])") {
  RoomSpec start{"StartRoom", "", "T"};
  std::string startJson = RoomJson(start, "Level/StartRoom");
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Level", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35, "buildOnLoad": false}],
     "children": [)" +
         startJson + R"(,
       {"name": "Generator", "components": [{"type": "LevelGenerator", "bridgeDistance": 8,
          "startRoomDescription": "Level/StartRoom", "emergencyGenerationRoom": "Test/Rooms/Emergency",
          "bossRoom": "Test/Rooms/Boss", "roomsPrefabs": )" +
         Quoted(rooms) + R"(, "finishPrefabs": )" + finish +
         R"(, "bridgePrefab": "Interactables/Bridge", "navMeshSurface": "Level")" + generatorFields +
         "}]}]}]}";
}

// The standard fixture rooms: the emergency, boss and finish rooms and eight ordinary ones.
inline void AddStandardRooms() {
  AddRoom({"Emergency", "DLR", "T"});
  AddRoom({"Boss", "DLR", "T"});
  AddRoom({"Finish", "D", ""});
  AddRoom({"Up", "D", "T"});
  AddRoom({"UpRight", "DL", "TR"});
  AddRoom({"UpLeft", "DR", "TL"});
  AddRoom({"Fork", "D", "LTR"});
  AddRoom({"OnlyLeft", "DR", "L"});
  AddRoom({"OnlyRight", "DL", "R"});
  AddRoom({"FromLeft", "L", "T"});
  AddRoom({"FromRight", "R", "T"});
}

inline const std::vector<std::string>& StandardPool() {
  static const std::vector<std::string> pool{"Up",       "UpRight",   "UpLeft",   "Fork",
                                             "OnlyLeft", "OnlyRight", "FromLeft", "FromRight"};
  return pool;
}

struct GeneratorFixture {
  explicit GeneratorFixture(int level) { platform::Prefs::SetInt("currentLevel", level); }
  // Loads the scene; fails the test with the log on a content error.
  LevelGenerator* Load(const std::string& scene) {
    if (!ctx.LoadScene(scene)) {
      for (const auto& line : platform::Log::Lines()) ADD_FAILURE() << line.text;
      return nullptr;
    }
    generator = ctx.engine().FindObjectOfType<LevelGenerator>();
    return generator;
  }
  // Template paths of the placed rooms after the start room, in chain order.
  std::vector<std::string> Chain() const {
    std::vector<std::string> out;
    for (const LayoutEntry* e : generator->Layout().Rooms())
      if (e->side != "Start") out.push_back(e->templatePath.substr(e->templatePath.rfind('/') + 1));
    return out;
  }
  bool LoggedError(const std::string& part) const { return ctx.ErrorLogged(part); }

  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{game::level::RegisterTypes};
  LevelGenerator* generator = nullptr;
};

}  // namespace game::level::testing
