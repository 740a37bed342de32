/*
 * Turns replay text into a list of input events and turns one event back into a line of text.
 * ParseReplay cuts the text into lines, ParseLine checks the JSON of each and fills a ReplayEvent,
 * and the finished list is sorted by frame. Parsing stops at the first bad line, whose number goes
 * into the message. Key names are only checked for being strings here; BuildInputSource looks them
 * up later.
 */
#include "app/replay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tether::app {

namespace {
using json = nlohmann::json;

// Leaves `out` untouched when the key is missing, is not a number, or lies outside -1e7..1e7. The
// range is tested on the double, before the narrowing to float.
bool Number(const json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  double d = it->get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e7) return false;
  out = static_cast<float>(d);
  return true;
}

// The first kind found wins, in the order touch, mouse, key, scroll, dt, quit; a line holding both
// "touch" and "dt" gives a touch only. On failure `e` may be partly filled, so the caller must
// drop it.
bool ParseLine(const json& j, ReplayEvent& e, std::string& error) {
  if (!j.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  auto f = j.find("frame");
  // Only JSON integers pass: 30 is accepted, 30.0 is a floating-point value and is refused. The
  // type test comes first because get would throw on a string.
  if (f == j.end() || !f->is_number_integer() || f->get<long long>() < 0 ||
      f->get<long long>() >= kMaxFrames) {
    error = "\"frame\" must be a frame number from 0 to " + std::to_string(kMaxFrames - 1);
    return false;
  }
  e.frame = static_cast<FrameCount>(f->get<long long>());
  if (auto t = j.find("touch"); t != j.end()) {
    e.kind = ReplayEvent::Kind::Touch;
    if (!t->is_object() || !t->contains("id") || !(*t)["id"].is_number_integer() || !t->contains("phase") ||
        !(*t)["phase"].is_string() || !Number(*t, "x", e.x) || !Number(*t, "y", e.y)) {
      error = "\"touch\" needs integer \"id\", \"phase\" and numbers \"x\", \"y\"";
      return false;
    }
    long long id = (*t)["id"].get<long long>();
    if (id < 0 || id > 1000) {
      error = "touch id must be 0..1000";
      return false;
    }
    e.id = static_cast<int>(id);
    e.phase = (*t)["phase"].get<std::string>();
    static const char* const phases[] = {"began", "moved", "stationary", "ended", "cancelled", "canceled"};
    if (std::none_of(std::begin(phases), std::end(phases), [&](const char* p) { return e.phase == p; })) {
      error = "unknown touch phase '" + e.phase + "'";
      return false;
    }
    // Both spellings are read but one is stored, so FormatReplayEvent writes the same phase
    // whichever the file used.
    if (e.phase == "canceled") e.phase = "cancelled";
    return true;
  }
  if (auto m = j.find("mouse"); m != j.end()) {
    if (!m->is_object() || !Number(*m, "x", e.x) || !Number(*m, "y", e.y)) {
      error = "\"mouse\" needs numbers \"x\" and \"y\"";
      return false;
    }
    // The presence of "button" separates a click from a move; without it a "down" in the same
    // object is ignored.
    if (m->contains("button")) {
      const json& b = (*m)["button"];
      if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() > 2 || !m->contains("down") ||
          !(*m)["down"].is_boolean()) {
        error = "\"mouse\" button must be 0..2 with a boolean \"down\"";
        return false;
      }
      e.kind = ReplayEvent::Kind::MouseButton;
      e.id = b.get<int>();
      e.down = (*m)["down"].get<bool>();
    } else {
      e.kind = ReplayEvent::Kind::MouseMove;
    }
    return true;
  }
  if (auto k = j.find("key"); k != j.end()) {
    if (!k->is_string() || !j.contains("down") || !j["down"].is_boolean()) {
      error = "\"key\" needs a key name and a boolean \"down\"";
      return false;
    }
    e.kind = ReplayEvent::Kind::Key;
    e.key = k->get<std::string>();
    e.down = j["down"].get<bool>();
    return true;
  }
  if (auto s = j.find("scroll"); s != j.end()) {
    e.kind = ReplayEvent::Kind::Scroll;
    if (!s->is_object() || !Number(*s, "x", e.x) || !Number(*s, "y", e.y)) {
      error = "\"scroll\" needs numbers \"x\" and \"y\"";
      return false;
    }
    return true;
  }
  if (auto d = j.find("dt"); d != j.end()) {
    e.kind = ReplayEvent::Kind::FrameDelta;
    // The value sits at the top level of the line, beside "frame". The limits apply after the cast
    // to float, so a positive number too small for a float becomes 0 and is refused.
    if (!Number(j, "dt", e.dt) || e.dt <= 0.0f || e.dt > 1.0f) {
      error = "\"dt\" must be seconds in (0, 1]";
      return false;
    }
    return true;
  }
  // The presence of the key is enough; its value is not read.
  if (j.contains("quit")) {
    e.kind = ReplayEvent::Kind::Quit;
    return true;
  }
  error = "expected one of \"touch\", \"mouse\", \"key\", \"scroll\", \"dt\", \"quit\"";
  return false;
}
}  // namespace

// Empty text succeeds with no events. On failure `out` keeps the events read before the bad line,
// still unsorted.
bool ParseReplay(std::string_view text, std::string_view name, std::vector<ReplayEvent>& out,
                 std::string& error) {
  out.clear();
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank lines are counted too, so the number in an error matches the one an editor shows.
    ++lineNo;
    // Dropping the carriage return lets files with Windows line ends parse, and lets a line of
    // mere spaces count as blank.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // below.
    json j = json::parse(line, nullptr, false);
    std::string why;
    ReplayEvent e;
    if (j.is_discarded()) why = "malformed JSON";
    // ParseLine writes its message straight into `why`, so the one test below handles both kinds
    // of failure.
    if (why.empty() && !ParseLine(j, e, why)) {
    }
    if (!why.empty()) {
      error = std::string(name) + ":" + std::to_string(lineNo) + ": " + why;
      return false;
    }
    out.push_back(std::move(e));
    if (end == text.size()) break;
  }
  // Lines may come in any frame order. The stable sort keeps file order within a frame, so a
  // "began" and an "ended" both on frame 30 are not swapped.
  std::stable_sort(out.begin(), out.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return true;
}

// Writes the keys that ParseLine reads for the same kind; fields the kind does not use are left
// out.
std::string FormatReplayEvent(const ReplayEvent& e) {
  json j;
  j["frame"] = e.frame;
  switch (e.kind) {
    case ReplayEvent::Kind::Touch:
      j["touch"] = {{"id", e.id}, {"phase", e.phase}, {"x", e.x}, {"y", e.y}};
      break;
    case ReplayEvent::Kind::MouseButton:
      j["mouse"] = {{"button", e.id}, {"down", e.down}, {"x", e.x}, {"y", e.y}};
      break;
    case ReplayEvent::Kind::MouseMove:
      j["mouse"] = {{"x", e.x}, {"y", e.y}};
      break;
    case ReplayEvent::Kind::Scroll:
      j["scroll"] = {{"x", e.x}, {"y", e.y}};
      break;
    case ReplayEvent::Kind::Key:
      j["key"] = e.key;
      j["down"] = e.down;
      break;
    case ReplayEvent::Kind::Quit:
      j["quit"] = true;
      break;
    case ReplayEvent::Kind::FrameDelta:
      j["dt"] = e.dt;
      break;
  }
  // An indent of -1 keeps the object on one line, as the format needs. Invalid UTF-8 in a key or
  // phase is replaced instead of making dump throw.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tether::app
