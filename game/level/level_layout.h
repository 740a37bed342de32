#pragma once
// What one generation placed, in chain order: the start room, then each bridge and the room it leads to.
// Printed by `tether --layout` and written to the trace as "LevelGenerated".
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace game::level {

struct LayoutEntry {
  std::string templatePath;  // the template copied; the start room's object name
  std::string side;  // the exit of the room before it: "Left", "Top", "Right"; "Start" for the start room
  platform::Vector3 position;  // world position of the copy's root
  bool isBridge = false;
};

struct LevelLayout {
  int level = 0;
  int seed = 0;
  int bossLevelPeriod = 0;
  int boss = -1;  // chain position (0 = the room after the start room) of the boss room; -1 without one
  std::vector<LayoutEntry> rooms;

  // Room entries only (bridges left out), the start room first.
  std::vector<const LayoutEntry*> Rooms() const;
};

// {"level","seed","bossLevelPeriod","boss","rooms":[{"template","side","position"}]} on one line.
std::string LayoutToJson(const LevelLayout& layout);
// The "rooms" array alone.
std::string LayoutRoomsToJson(const LevelLayout& layout);

}  // namespace game::level
