#pragma once
// What every run of the game shares, windowed or headless: the replay, the trace, the recording, the
// preferences, the session with its scene, the frame plan, and the checks after each frame that end a run.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/frame_count.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/trace_writer.h"

namespace platform {
class Engine;
class PrefsStore;
}  // namespace platform

namespace tether::app {

class ReplaySession;
class Recorder;
class FingerprintRecorder;

struct RunSummary {
  FrameCount frames = 0;
  double simulatedSeconds = 0;
  std::map<std::string, int> events;  // trace events by name
  int throws = 0;                     // frames in which bodies were launched
  std::string stopReason;             // why the run ended, e.g. "--frames 600 reached"
};

// Largest replay file read; a replay of a few hours of play is a few megabytes.
inline constexpr std::size_t kMaxReplayBytes = std::size_t{32} << 20;

// Reads a replay file (a regular file of bounded size); false with "<file>: <reason>" or "<file>:<line>:
// ...".
bool ReadReplayFile(const std::string& path, std::vector<ReplayEvent>& out, std::string& error);

class RunState {
 public:
  RunState(const Options& options, bool windowed);
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Reads the replay, opens the trace and the recording, sets up preferences and loads the scene. Returns 0,
  // or the exit code with one line in `error`.
  int Start(std::string& error);

  platform::Engine& engine();
  // A replay drives the input (--input or --demo): the person at the window only watches.
  bool ReplayDriven() const { return replayGiven_; }
  // The delta of run frame `frame` (0 first): the replay's recorded one, else --dt.
  float DeltaFor(FrameCount frame) const;
  // The planned number of frames; none for an interactive window without --frames.
  std::optional<FrameCount> Limit() const { return limit_; }

  // After each frame: records it, then says whether the run ends here (its limit, a quit request, Escape,
  // or content that failed to load).
  bool AfterFrame(float dt);
  FrameCount FramesRun() const { return frames_; }

  // Ends the run: fills `summary`, closes the trace and the recording, writes or checks the fingerprint.
  // Returns the exit code: 0; 1 when the run differs from its stored fingerprint (or none is stored), with
  // the differences in `error`; or 2 with one line in `error` for content that failed to load or a file
  // that could not be written.
  int Finish(RunSummary& summary, std::string& error);

 private:
  bool CheckContent();
  int FinishFingerprint(std::string& error);

  Options options_;
  bool windowed_;
  bool replayGiven_ = false;
  std::vector<ReplayEvent> replay_;
  std::set<FrameCount> quitFrames_;
  std::optional<FrameCount> limit_;
  std::string limitReason_;
  std::string stopReason_;
  FrameCount frames_ = 0;

  RunSummary counts_;
  unsigned long long lastLaunchFrame_ = ~0ull;
  int traceCounter_ = 0;
  int logWatcher_ = 0;
  std::vector<std::string> recentErrors_;  // log errors since the last check
  std::string contentError_;

  TraceWriter trace_;
  std::unique_ptr<platform::PrefsStore> prefs_;
  bool prefsInstalled_ = false;
  std::unique_ptr<ReplaySession> session_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<FingerprintRecorder> fingerprint_;
};

}  // namespace tether::app
