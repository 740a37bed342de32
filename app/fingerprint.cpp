#include "app/fingerprint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/trace_writer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/math/quaternion.h"
#if TETHER_HAS_PLATFORM_PHYSICS
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#endif
#if TETHER_HAS_PLATFORM_NAVIGATION
#include "platform/navigation/nav_mesh_agent.h"
#endif

namespace tether::app {

namespace {
using json = nlohmann::json;

constexpr std::uint32_t kFnvBasis = 2166136261u;

std::uint32_t Fnv(const void* data, std::size_t size, std::uint32_t h = kFnvBasis) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Rounded so that a pose reads the same from every build of the same code (a millimetre, a ten-thousandth
// of a quaternion unit), and never undefined for a value out of range.
std::int64_t Quantise(float v, double unitsPerOne) {
  if (!std::isfinite(v)) return std::isnan(v) ? INT64_MIN : (v > 0 ? INT64_MAX : INT64_MIN + 1);
  const double scaled = std::clamp(static_cast<double>(v) * unitsPerOne, -9e15, 9e15);
  return static_cast<std::int64_t>(std::llround(scaled));
}

std::uint32_t PoseHash(const platform::Transform& t) {
  const platform::Vector3 p = t.Position();
  platform::Quaternion q = t.Rotation();
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};  // q and -q are the same turn
  const platform::Vector3 s = t.LossyScale();
  const std::int64_t values[] = {
      Quantise(p.x, 1e3), Quantise(p.y, 1e3), Quantise(p.z, 1e3), Quantise(q.x, 1e4), Quantise(q.y, 1e4),
      Quantise(q.z, 1e4), Quantise(q.w, 1e4), Quantise(s.x, 1e3), Quantise(s.y, 1e3), Quantise(s.z, 1e3)};
  return Fnv(values, sizeof values);
}

bool IsBody(const platform::GameObject& go) {
#if TETHER_HAS_PLATFORM_PHYSICS
  if (go.GetComponent<platform::Rigidbody>() || go.GetComponent<platform::CharacterController>()) return true;
#endif
#if TETHER_HAS_PLATFORM_NAVIGATION
  if (go.GetComponent<platform::NavMeshAgent>()) return true;
#endif
  (void)go;
  return false;
}

void CollectBodies(const platform::Transform& t, const std::string& parentPath,
                   std::map<std::string, const platform::Transform*>& out) {
  const platform::GameObject& go = t.gameObject();
  if (!go.ActiveInHierarchy()) return;
  std::string path = parentPath.empty() ? go.Name() : parentPath + "/" + go.Name();
  // Same-named siblings (copies of one template) keep apart by their order.
  if (out.count(path)) {
    int n = 2;
    while (out.count(path + " #" + std::to_string(n))) ++n;
    path += " #" + std::to_string(n);
  }
  if (IsBody(go)) out.emplace(path, &t);
  for (const platform::Transform* child : t.Children()) CollectBodies(*child, path, out);
}

std::string Hex(std::uint32_t h) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

bool ParseHex(const std::string& s, std::uint32_t& out) {
  if (s.size() != 8) return false;
  out = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    out = out << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Vec(platform::Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

std::string FingerprintPathFor(const std::string& replay) {
  const std::string ext = ".jsonl";
  const bool has =
      replay.size() > ext.size() && replay.compare(replay.size() - ext.size(), ext.size(), ext) == 0;
  return (has ? replay.substr(0, replay.size() - ext.size()) : replay) + ".fingerprint.json";
}

FingerprintRecorder::FingerprintRecorder() {
  logSink_ = platform::Log::AddSink([this](const platform::LogLine& l) { Line(FormatTraceLog(l)); });
  traceSink_ =
      platform::Trace::AddSink([this](const platform::TraceRecord& r) { Line(FormatTraceRecord(r)); });
}

FingerprintRecorder::~FingerprintRecorder() {
  if (logSink_) platform::Log::RemoveSink(logSink_);
  if (traceSink_) platform::Trace::RemoveSink(traceSink_);
}

void FingerprintRecorder::Line(std::string text) {
  Fingerprint::TraceLine l;
  platform::Engine* e = platform::Engine::TryGet();
  l.frame = e ? static_cast<FrameCount>(e->TimeData().frameCount) : 0;
  if (const std::size_t at = text.find(R"("event":")"); at != std::string::npos) {
    const std::size_t from = at + 9;
    l.event = text.substr(from, text.find('"', from) - from);
  }
  l.hash = Fnv(text.data(), text.size());
  print_.trace.push_back(std::move(l));
  lines_.push_back(std::move(text));
}

void FingerprintRecorder::AfterFrame(platform::Engine& engine, FrameCount frame) {
  std::map<std::string, const platform::Transform*> bodies;
  for (const platform::Transform* root : engine.Roots()) CollectBodies(*root, "", bodies);
  last_.clear();
  lastPositions_.clear();
  std::uint32_t all = kFnvBasis;
  for (const auto& [path, t] : bodies) {
    const std::uint32_t h = PoseHash(*t);
    all = Fnv(path.data(), path.size(), all);
    all = Fnv(&h, sizeof h, all);
    last_[path] = h;
    lastPositions_[path] = t->Position();
  }
  print_.frameHashes.push_back(all);
  lastFrame_ = frame;
  if (frame % kFingerprintCheckpointEvery != 0) return;
  const std::size_t index = print_.checkpoints.size();
  print_.checkpoints.push_back(frame);
  for (auto& [path, hashes] : print_.bodies) hashes.resize(index + 1);
  for (const auto& [path, h] : last_) {
    auto& hashes = print_.bodies[path];
    hashes.resize(index + 1);
    hashes[index] = h;
  }
  positions_[frame] = lastPositions_;
}

Fingerprint FingerprintRecorder::Finish(FrameCount frames) {
  if (logSink_) platform::Log::RemoveSink(logSink_);
  if (traceSink_) platform::Trace::RemoveSink(traceSink_);
  logSink_ = traceSink_ = 0;
  // The last frame is always a checkpoint: the final pose of every body.
  if (lastFrame_ >= 0 && (print_.checkpoints.empty() || print_.checkpoints.back() != lastFrame_)) {
    const std::size_t index = print_.checkpoints.size();
    print_.checkpoints.push_back(lastFrame_);
    for (auto& [path, hashes] : print_.bodies) hashes.resize(index + 1);
    for (const auto& [path, h] : last_) {
      auto& hashes = print_.bodies[path];
      hashes.resize(index + 1);
      hashes[index] = h;
    }
    positions_[lastFrame_] = lastPositions_;
  }
  for (auto& [path, hashes] : print_.bodies) hashes.resize(print_.checkpoints.size());
  print_.frames = frames;
  return print_;
}

std::string FingerprintToJson(const Fingerprint& p) {
  json j = json::object();
  j["comment"] =
      "Written by tools/accept-replays from a run of the replay beside it; a check runs the replay again "
      "and compares. Do not edit.";
  j["start"] = {{"args", p.startArgs}};
  if (!p.startPrefs.empty()) j["start"]["prefs"] = json::parse(p.startPrefs);
  j["frames"] = p.frames;
  json lines = json::array();
  for (const auto& l : p.trace) lines.push_back(std::to_string(l.frame) + " " + l.event + " " + Hex(l.hash));
  j["trace"] = std::move(lines);
  std::string frames;
  for (std::uint32_t h : p.frameHashes) frames += (frames.empty() ? "" : " ") + Hex(h);
  j["bodyFrames"] = std::move(frames);
  j["checkpoints"] = p.checkpoints;
  json bodies = json::object();
  for (const auto& [path, hashes] : p.bodies) {
    std::string s;
    for (const auto& h : hashes) s += (s.empty() ? "" : " ") + (h ? Hex(*h) : std::string("-"));
    bodies[path] = std::move(s);
  }
  j["bodies"] = std::move(bodies);
  // One key per line keeps a changed fingerprint's diff readable.
  std::string out = "{\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    out += (first ? "" : ",\n") + json(it.key()).dump() + ": ";
    if (it.key() == "trace" || it.key() == "bodies") {
      out += it->is_array() ? "[" : "{";
      bool firstItem = true;
      for (auto e = it->begin(); e != it->end(); ++e) {
        out +=
            (firstItem ? "\n  " : ",\n  ") + (it->is_object() ? json(e.key()).dump() + ": " : "") + e->dump();
        firstItem = false;
      }
      out += it->is_array() ? "\n]" : "\n}";
    } else {
      out += it->dump();
    }
    first = false;
  }
  return out + "\n}\n";
}

bool ParseFingerprint(const std::string& text, const std::string& file, Fingerprint& out,
                      std::string& error) {
  json j = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& why) {
    error = file + ": " + why;
    return false;
  };
  if (j.is_discarded() || !j.is_object()) return fail("not a fingerprint (malformed JSON)");
  try {
    Fingerprint p;
    const json& start = j.at("start");
    p.startArgs = start.at("args").get<std::vector<std::string>>();
    if (start.contains("prefs")) p.startPrefs = start["prefs"].dump();
    p.frames = j.at("frames").get<FrameCount>();
    for (const json& l : j.at("trace")) {
      const std::vector<std::string> w = Words(l.get<std::string>());
      Fingerprint::TraceLine line;
      if (w.size() != 3 || !ParseHex(w[2], line.hash)) return fail("field 'trace': malformed line");
      line.frame = std::stoll(w[0]);
      line.event = w[1];
      p.trace.push_back(std::move(line));
    }
    for (const std::string& w : Words(j.at("bodyFrames").get<std::string>())) {
      std::uint32_t h = 0;
      if (!ParseHex(w, h)) return fail("field 'bodyFrames': malformed hash '" + w + "'");
      p.frameHashes.push_back(h);
    }
    p.checkpoints = j.at("checkpoints").get<std::vector<FrameCount>>();
    for (auto it = j.at("bodies").begin(); it != j.at("bodies").end(); ++it) {
      auto& hashes = p.bodies[it.key()];
      for (const std::string& w : Words(it->get<std::string>())) {
        std::uint32_t h = 0;
        if (w == "-") {
          hashes.emplace_back();
        } else if (ParseHex(w, h)) {
          hashes.emplace_back(h);
        } else {
          return fail("field 'bodies', body '" + it.key() + "': malformed hash '" + w + "'");
        }
      }
      if (hashes.size() != p.checkpoints.size())
        return fail("field 'bodies', body '" + it.key() + "': one hash per checkpoint expected");
    }
    out = std::move(p);
    return true;
  } catch (const std::exception& e) {
    return fail(std::string("not a fingerprint: ") + e.what());
  }
}

std::vector<std::string> CompareFingerprints(const Fingerprint& stored, const Fingerprint& now,
                                             const FingerprintRecorder& run) {
  std::vector<std::string> out;
  if (stored.startArgs != now.startArgs || stored.startPrefs != now.startPrefs)
    out.push_back("the replay's start (its .start.json) changed since the fingerprint was taken");
  if (stored.frames != now.frames)
    out.push_back("the run now lasts " + std::to_string(now.frames) + " frames, the stored one " +
                  std::to_string(stored.frames));

  const std::vector<std::string>& lines = run.TraceLines();
  const std::size_t common = std::min(stored.trace.size(), now.trace.size());
  std::size_t i = 0;
  while (i < common && stored.trace[i].hash == now.trace[i].hash) ++i;
  if (i < common) {
    const auto& was = stored.trace[i];
    out.push_back("trace line " + std::to_string(i + 1) + " differs: now " + lines[i] + "; stored: frame " +
                  std::to_string(was.frame) + ", event " + was.event);
  } else if (stored.trace.size() != now.trace.size()) {
    if (now.trace.size() > common) {
      out.push_back("the trace now has " + std::to_string(now.trace.size()) + " lines, the stored one " +
                    std::to_string(stored.trace.size()) + "; the first new one: " + lines[common]);
    } else {
      const auto& was = stored.trace[common];
      out.push_back("the trace now ends after " + std::to_string(now.trace.size()) +
                    " lines, the stored one had " + std::to_string(stored.trace.size()) +
                    "; the first missing: frame " + std::to_string(was.frame) + ", event " + was.event);
    }
  }

  const std::size_t frames = std::min(stored.frameHashes.size(), now.frameHashes.size());
  std::size_t f = 0;
  while (f < frames && stored.frameHashes[f] == now.frameHashes[f]) ++f;
  if (f == frames && stored.frameHashes.size() == now.frameHashes.size()) return out;
  std::string drift = "the bodies first drift at frame " + std::to_string(f);
  // Name the bodies at the first checkpoint at or after the drift that both runs have.
  for (std::size_t c = 0; c < stored.checkpoints.size(); ++c) {
    const FrameCount at = stored.checkpoints[c];
    if (at < static_cast<FrameCount>(f)) continue;
    auto nowAt = std::find(now.checkpoints.begin(), now.checkpoints.end(), at);
    if (nowAt == now.checkpoints.end()) continue;
    const std::size_t nc = static_cast<std::size_t>(nowAt - now.checkpoints.begin());
    std::vector<std::string> names;
    std::map<std::string, bool> seen;
    auto positionNow = [&](const std::string& path) {
      auto fr = run.Positions().find(at);
      if (fr == run.Positions().end()) return std::string();
      auto p = fr->second.find(path);
      return p == fr->second.end() ? std::string() : " (now at " + Vec(p->second) + ")";
    };
    for (const auto& [path, hashes] : stored.bodies) {
      seen[path] = true;
      auto n = now.bodies.find(path);
      const std::optional<std::uint32_t> was = hashes[c];
      const std::optional<std::uint32_t> is = n == now.bodies.end() ? std::nullopt : n->second[nc];
      if (was == is) continue;
      names.push_back("'" + path + "'" +
                      (!is    ? " is gone"
                       : !was ? " is new"
                              : " moved") +
                      (is ? positionNow(path) : ""));
    }
    for (const auto& [path, hashes] : now.bodies)
      if (!seen.count(path) && hashes[nc]) names.push_back("'" + path + "' is new" + positionNow(path));
    if (names.empty()) continue;
    drift += "; at frame " + std::to_string(at) + " body ";
    const std::size_t shown = std::min<std::size_t>(names.size(), 6);
    for (std::size_t k = 0; k < shown; ++k) drift += (k ? ", " : "") + names[k];
    if (names.size() > shown) drift += " and " + std::to_string(names.size() - shown) + " more";
    break;
  }
  out.push_back(drift);
  return out;
}

}  // namespace tether::app
