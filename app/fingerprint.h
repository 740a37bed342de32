#pragma once
// The stored fingerprint of a replay run: a hash of every trace line and of the pose of every body (rigid
// bodies, character controllers, navigation agents) after every frame, with each body's own hash kept at
// fixed frames. A later run compared with it says which trace line changed first, the frame where the
// bodies first drift, and which bodies differ there.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_count.h"
#include "platform/math/vector.h"

namespace platform {
class Engine;
}  // namespace platform

namespace tether::app {

// Bodies are hashed one by one at every multiple of this and at the last frame.
inline constexpr FrameCount kFingerprintCheckpointEvery = 30;

struct Fingerprint {
  // The start the replay ran from (its start file), so a changed start is told apart from changed play.
  std::vector<std::string> startArgs;
  std::string startPrefs;  // the start file's preferences, as compact JSON ("" for none)
  FrameCount frames = 0;

  struct TraceLine {
    FrameCount frame = 0;
    std::string event;
    std::uint32_t hash = 0;
  };
  std::vector<TraceLine> trace;
  std::vector<std::uint32_t> frameHashes;  // all bodies together, one per frame
  std::vector<FrameCount> checkpoints;
  // Body path -> its hash at each checkpoint; absent (not yet made, or gone) reads as nullopt.
  std::map<std::string, std::vector<std::optional<std::uint32_t>>> bodies;
};

// Watches one run: trace lines as they are emitted, bodies after each frame.
class FingerprintRecorder {
 public:
  FingerprintRecorder();
  ~FingerprintRecorder();
  FingerprintRecorder(const FingerprintRecorder&) = delete;
  FingerprintRecorder& operator=(const FingerprintRecorder&) = delete;

  // `frame` counts run frames from 0.
  void AfterFrame(platform::Engine& engine, FrameCount frame);
  // Stops watching; `frames` is how many ran.
  Fingerprint Finish(FrameCount frames);

  // This run's trace lines and body positions at its checkpoints, for the messages of a comparison.
  const std::vector<std::string>& TraceLines() const { return lines_; }
  const std::map<FrameCount, std::map<std::string, platform::Vector3>>& Positions() const {
    return positions_;
  }

 private:
  void Line(std::string text);

  int logSink_ = 0;
  int traceSink_ = 0;
  Fingerprint print_;
  std::vector<std::string> lines_;
  std::map<std::string, std::uint32_t> last_;  // body hashes after the latest frame
  std::map<std::string, platform::Vector3> lastPositions_;
  FrameCount lastFrame_ = -1;
  std::map<FrameCount, std::map<std::string, platform::Vector3>> positions_;
};

std::string FingerprintToJson(const Fingerprint& print);
// False with "<file>: <reason>".
bool ParseFingerprint(const std::string& text, const std::string& file, Fingerprint& out, std::string& error);

// Empty when `now` matches `stored`; else one line per difference found, first difference first.
std::vector<std::string> CompareFingerprints(const Fingerprint& stored, const Fingerprint& now,
                                             const FingerprintRecorder& nowRun);

// "<dir>/X.jsonl" -> "<dir>/X.fingerprint.json".
std::string FingerprintPathFor(const std::string& replay);

}  // namespace tether::app
