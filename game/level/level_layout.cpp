/*
 * Turns a generated level layout into one line of JSON. LayoutToJson() writes the level's numbers
 * and embeds the array from LayoutRoomsToJson(), which escapes strings through Quote() and formats
 * coordinates through Number(). Bridges stay in that array, whereas Rooms() filters them out.
 */
#include "game/level/level_layout.h"

#include <cmath>
#include <cstdio>

namespace game::level {

namespace {
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Number(float v) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(v)) return "null";
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  // Six significant digits: 1234.5678 is written as 1234.57.
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
  return buf;
}
}  // namespace

// The pointers refer to elements of `rooms`, so they hold only until that vector is changed.
std::vector<const LayoutEntry*> LevelLayout::Rooms() const {
  std::vector<const LayoutEntry*> out;
  for (const LayoutEntry& e : rooms)
    if (!e.isBridge) out.push_back(&e);
  return out;
}

std::string LayoutRoomsToJson(const LevelLayout& layout) {
  std::string out = "[";
  for (size_t i = 0; i < layout.rooms.size(); ++i) {
    const LayoutEntry& e = layout.rooms[i];
    if (i) out += ",";
    out += "{\"template\":" + Quote(e.templatePath) + ",\"side\":" + Quote(e.side) + ",\"position\":[" +
           Number(e.position.x) + "," + Number(e.position.y) + "," + Number(e.position.z) + "]}";
  }
  return out + "]";
}

std::string LayoutToJson(const LevelLayout& layout) {
  return "{\"level\":" + std::to_string(layout.level) + ",\"seed\":" + std::to_string(layout.seed) +
         ",\"bossLevelPeriod\":" + std::to_string(layout.bossLevelPeriod) +
         ",\"boss\":" + std::to_string(layout.boss) + ",\"rooms\":" + LayoutRoomsToJson(layout) + "}";
}

}  // namespace game::level
