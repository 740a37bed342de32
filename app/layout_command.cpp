/*
 * Generates one level without a window and reports its chain of rooms. RunLayout finds the first
 * build scene that mentions a generator, loads it in a ReplaySession, prints the generator's
 * layout as JSON and, if a picture is wanted, turns the placed rooms and bridges into rectangles
 * for WriteLayoutPng. The level index is set before the scene loads and the layout is read
 * afterwards. Preferences live in memory for the run. A build without the level or preferences
 * modules gets a stub that fails with exit code 2.
 */
#include "app/layout_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "app/layout_png.h"
#include "app/replay_session.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/scene/content_root.h"
#include "platform/scene/scene_manager.h"
#if TETHER_HAS_PLATFORM_PREFS
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#endif
#if TETHER_HAS_GAME_LEVEL
#include "game/flow/game_manager.h"
#include "game/level/level_generator.h"
#include "game/level/level_layout.h"
#include "game/level/room_description.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#endif

namespace tether::app {

#if TETHER_HAS_GAME_LEVEL && TETHER_HAS_PLATFORM_PREFS
namespace {
// The first scene of the build whose file names a LevelGenerator; -1 when none does.
int FirstGeneratorScene(platform::SceneManager& scenes, std::string& error) {
  if (!scenes.LoadBuildList()) {
    error = "content/build.json cannot be read";
    return -1;
  }
  for (int i = 0; i < scenes.SceneCount(); ++i) {
    auto path = platform::ContentRoot::Resolve(scenes.BuildList()[static_cast<size_t>(i)]);
    std::string text, reason;
    if (!path ||
        platform::ReadRegularFile(*path, size_t{64} << 20, text, reason) != platform::FileReadStatus::Ok)
      continue;
    // A plain text search for the quoted name, so the scene is not parsed here. A match does not
    // prove that the object is active, which is why RunLayout still looks for a generator after
    // the load.
    if (text.find("\"LevelGenerator\"") != std::string::npos) return i;
  }
  error = "no scene of the build has a LevelGenerator";
  return -1;
}

// What a room stands on seen from above: its static colliders (props and enemies move, so they are left out).
bool Footprint(const platform::GameObject& root, float& minX, float& minZ, float& maxX, float& maxZ) {
  // The first collider taken sets the four bounds and later ones widen them. With no static
  // collider they stay as passed in, and the false result makes Shapes drop the piece.
  bool any = false;
  for (platform::Collider* c : root.GetComponentsInChildren<platform::Collider>()) {
    if (c->IsTrigger() || !c->Enabled()) continue;
    bool moving = false;
    // Climbs from the collider to the root, the root included because the Rigidbody test comes
    // before the break. One body anywhere on that path leaves the collider out.
    for (const platform::Transform* t = &c->transform(); t; t = t->Parent()) {
      if (t->gameObject().GetComponent<platform::Rigidbody>()) moving = true;
      if (&t->gameObject() == &root) break;
    }
    if (moving) continue;
    const platform::Bounds b = c->Bounds();
    const platform::Vector3 lo = b.center - b.extents, hi = b.center + b.extents;
    minX = any ? std::min(minX, lo.x) : lo.x;
    minZ = any ? std::min(minZ, lo.z) : lo.z;
    maxX = any ? std::max(maxX, hi.x) : hi.x;
    maxZ = any ? std::max(maxZ, hi.z) : hi.z;
    any = true;
  }
  return any;
}

// Makes a label from the part of the path after the last slash, in capitals, with a space where a
// capital follows a small letter: "rooms/BigHall" gives "BIG HALL". Without a slash the whole path
// is used, since npos + 1 wraps to 0.
std::string ShortName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::string out;
  char before = 0;
  for (char c : name) {
    if (std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(before)))
      out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    before = c;
  }
  return out;
}

std::vector<LayoutShape> Shapes(const game::level::LevelGenerator& generator) {
  std::vector<LayoutShape> shapes;
  // Rooms are numbered by chain position, as "boss" counts them: 0 is the room after the start room.
  // Bridges first, so the rooms' outlines are drawn over their ends.
  for (platform::Transform* child : generator.transform().Children()) {
    if (child->gameObject().GetComponent<game::level::RoomDescription>()) continue;
    LayoutShape s;
    s.kind = LayoutShape::Kind::Bridge;
    if (Footprint(child->gameObject(), s.minX, s.minZ, s.maxX, s.maxZ)) shapes.push_back(s);
  }
  const auto& rooms = generator.PlacedRooms();
  const auto entries = generator.Layout().Rooms();
  const int boss = generator.Layout().boss;
  // Placed rooms and layout entries are paired by index, so the loop ends with the shorter list. A
  // null room is skipped without shifting the numbers of those after it.
  for (size_t i = 0; i < rooms.size() && i < entries.size(); ++i) {
    const game::level::RoomDescription* room = rooms[i].Get();
    if (!room) continue;
    LayoutShape s;
    const std::string& tpl = entries[i]->templatePath;
    // A finish template counts as the finish only in the last place; anywhere else it is labelled
    // as an ordinary room.
    const bool finish = std::find(generator.finishPrefabs.begin(), generator.finishPrefabs.end(), tpl) !=
                        generator.finishPrefabs.end();
    if (i == 0) {
      s.kind = LayoutShape::Kind::Start;
      s.label = "START";
    } else if (boss >= 0 && static_cast<int>(i) == boss + 1) {
      // `boss` is a chain position, one less than `i`: boss 4 is the room at i = 5, labelled "4
      // BOSS".
      s.kind = LayoutShape::Kind::Boss;
      s.label = std::to_string(i - 1) + " BOSS";
    } else if (finish && i + 1 == rooms.size()) {
      s.kind = LayoutShape::Kind::Finish;
      s.label = std::to_string(i - 1) + " FINISH";
    } else {
      s.label = std::to_string(i - 1) + " " + ShortName(tpl);
    }
    if (Footprint(room->gameObject(), s.minX, s.minZ, s.maxX, s.maxZ)) shapes.push_back(s);
  }
  return shapes;
}
}  // namespace

int RunLayout(const Options& options, std::FILE* out, std::string& error) {
  platform::MemoryPrefsStore prefs;
  platform::Prefs::SetStore(&prefs);
  // Locals are destroyed in reverse order: the session first, then this guard, which detaches the
  // store, then the store itself. Keep the declarations in this order, so that no return path
  // leaves Prefs pointing at a dead store.
  struct Restore {
    ~Restore() { platform::Prefs::SetStore(nullptr); }
  } restore;
  game::flow::GameManager::SetCurrentLevel(options.layout.value_or(0));

  ReplaySession session({}, options.screenWidth, options.screenHeight, options.seed);
  if (!session.Ready(error)) return 2;
  const int scene = FirstGeneratorScene(session.engine().Service<platform::SceneManager>(), error);
  if (scene < 0) return 2;
  // Drops earlier log lines, so the error check below sees only what was logged from the scene
  // load on.
  platform::Log::Clear();
  if (!session.LoadScene(scene, error)) return 2;
  auto* generator = session.engine().FindObjectOfType<game::level::LevelGenerator>();
  if (!generator) {
    error = "scene " + std::to_string(scene) + " has no active LevelGenerator";
    return 2;
  }
  // A load can succeed and still log errors; the first one ends the command before any JSON is
  // printed.
  for (const platform::LogLine& line : platform::Log::Lines())
    if (line.level == platform::LogLevel::Error) {
      error = "content error: " + line.text;
      return 2;
    }
  // The JSON goes out before the picture is tried, so an unwritable PNG gives exit code 2 with the
  // layout already printed.
  std::fprintf(out, "%s\n", game::level::LayoutToJson(generator->Layout()).c_str());
  if (!options.pngFile.empty() && !WriteLayoutPng(Shapes(*generator), options.pngFile, error)) return 2;
  return 0;
}
#else
int RunLayout(const Options&, std::FILE*, std::string& error) {
  error = "--layout needs a build with the level generator";
  return 2;
}
#endif

}  // namespace tether::app
