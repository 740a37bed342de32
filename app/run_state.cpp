/*
 * Carries one run of the game from its options to its exit code. Start reads the replay, fixes the
 * frame limit, hooks the log and the trace, installs the preferences and loads a scene; the caller
 * then ticks the engine and calls AfterFrame until it returns true, and Finish closes the files
 * and settles the result. Log errors collect in a short list that CheckContent reads and empties,
 * and the first content error sticks until Finish reports it. Recorder queues input events during
 * a frame and writes them once the frame's number is known.
 */
#include "app/run_state.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/fingerprint.h"
#include "app/replay_session.h"
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#if TETHER_HAS_PLATFORM_PREFS
#include "platform/prefs/default_prefs_path.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#endif

namespace tether::app {

namespace {
constexpr FrameCount kDefaultHeadlessFrames = 600;
constexpr FrameCount kDefaultScreenshotFrames = 60;
}  // namespace

// Writes what the player does, in the replay format, so a session can be played back headless.
class Recorder {
 public:
  // The observer captures this object, so it must stay where it is while input can still arrive.
  // After a failed open, out_ stays null and EndFrame and Close do nothing.
  bool Open(const std::string& path, platform::Engine& engine, platform::InputSystem& input,
            std::string& reason) {
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
      reason = std::strerror(errno);
      return false;
    }
    engine_ = &engine;
    input.SetObserver([this](const platform::InputEvent& e) { Record(e); });
    return true;
  }
  ~Recorder() {
    std::string ignored;
    Close(ignored);
  }
  // Called after each frame: what was queued for it (before it, or by its input phase) belongs to it.
  void EndFrame(float dt) {
    if (!out_) return;
    // The engine has already counted this frame, from 1, while the replay counts from 0: after the
    // first tick frameCount is 1 and the line says frame 0.
    const FrameCount frame = static_cast<FrameCount>(engine_->TimeData().frameCount) - 1;
    for (ReplayEvent& e : pending_) {
      e.frame = frame;
      Write(FormatReplayEvent(e));
    }
    pending_.clear();
    ReplayEvent d;
    d.kind = ReplayEvent::Kind::FrameDelta;
    d.frame = frame;
    d.dt = dt;
    Write(FormatReplayEvent(d));
  }
  // False, with the reason, when any line failed to be written.
  bool Close(std::string& reason) {
    if (!out_) return true;
    // Cleared so that a stale value is not taken for the cause; EIO stands in when stdio fails
    // without setting errno. The stream is closed even after a failed flush, and the earliest
    // error is kept.
    errno = 0;
    if (std::fflush(out_) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
    if (std::ferror(out_) && writeErrno_ == 0) writeErrno_ = EIO;
    if (std::fclose(out_) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
    out_ = nullptr;
    if (writeErrno_ == 0) return true;
    reason = std::strerror(writeErrno_);
    return false;
  }

 private:
  void Write(const std::string& line) {
    // Lines after a failed one are dropped, and its errno is kept for Close.
    if (writeErrno_ != 0) return;
    errno = 0;
    if (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF)
      writeErrno_ = errno ? errno : EIO;
  }
  // Events wait in pending_ because their frame number is set only by EndFrame.
  void Record(const platform::InputEvent& in) {
    using IK = platform::InputEventKind;
    ReplayEvent e;
    e.x = in.position.x;
    e.y = in.position.y;
    e.id = in.id;
    e.down = in.down;
    switch (in.kind) {
      case IK::Touch: {
        // Indexed by the phase's numeric value, so the names must stay in the order of the enum.
        static const char* const names[] = {"began", "moved", "stationary", "ended", "cancelled"};
        e.kind = ReplayEvent::Kind::Touch;
        e.phase = names[static_cast<int>(in.phase)];
        break;
      }
      case IK::MouseButton:
        e.kind = ReplayEvent::Kind::MouseButton;
        break;
      case IK::MouseMove:
        e.kind = ReplayEvent::Kind::MouseMove;
        break;
      case IK::Scroll:
        e.kind = ReplayEvent::Kind::Scroll;
        // A scroll carries its delta in x and y, replacing the position copied above.
        e.x = in.delta.x;
        e.y = in.delta.y;
        break;
      case IK::Key:
        e.kind = ReplayEvent::Kind::Key;
        e.key = std::string(platform::KeyCodeName(in.key));
        break;
      case IK::Quit:
        e.kind = ReplayEvent::Kind::Quit;
        break;
    }
    pending_.push_back(std::move(e));
  }
  std::vector<ReplayEvent> pending_;
  std::FILE* out_ = nullptr;
  int writeErrno_ = 0;
  platform::Engine* engine_ = nullptr;
};

bool ReadReplayFile(const std::string& path, std::vector<ReplayEvent>& out, std::string& error) {
  std::string text, reason;
  if (platform::ReadRegularFile(path, kMaxReplayBytes, text, reason) != platform::FileReadStatus::Ok) {
    error = path + ": " + reason;
    return false;
  }
  return ParseReplay(text, path, out, error);
}

RunState::RunState(const Options& options, bool windowed) : options_(options), windowed_(windowed) {}

// Runs after a failed Start as well, so each step copes with what was not set up. The session goes
// while the preferences store is still installed, so code that reads preferences during teardown
// finds it; the store is then uninstalled before it is freed. The two sinks capture this object
// and must be removed before its members die.
RunState::~RunState() {
  fingerprint_.reset();
  recorder_.reset();
  session_.reset();
#if TETHER_HAS_PLATFORM_PREFS
  if (prefsInstalled_) platform::Prefs::SetStore(nullptr);
#endif
  prefs_.reset();
  if (traceCounter_) platform::Trace::RemoveSink(traceCounter_);
  if (logWatcher_) platform::Log::RemoveSink(logWatcher_);
}

platform::Engine& RunState::engine() {
  return session_->engine();
}

// Each failure returns 2 at once and leaves the destructor to undo what was done. The order
// matters: the replay is read before the trace or recording file is opened for writing, so an
// unreadable replay leaves those files untouched, and sinks and preferences are in place before
// the session exists and the scene loads.
int RunState::Start(std::string& error) {
  std::string inputFile = options_.inputFile;
  if (inputFile.empty() && options_.demo)
    inputFile = (platform::ContentRoot::Get() / "replays/demo.jsonl").string();
#if TETHER_HAS_PLATFORM_PREFS
  // The demo always starts from a fresh store so it plays the same level whatever the player's progress.
  // So do a replay with a start file (from its preferences) and a fingerprinted run: neither may depend on,
  // nor change, the progress saved on this machine.
  const bool fingerprinted = !options_.fingerprintFile.empty() || !options_.checkFingerprintFile.empty();
  // A run started at a level (--level) plays it as a fresh start would, and leaves the saved progress alone.
  const bool fileStore = !options_.prefsFile.empty() ||
                         (!options_.demo && !options_.startPrefs && !fingerprinted && !options_.level);
  const std::filesystem::path prefsPath = !fileStore ? std::filesystem::path()
                                          : options_.prefsFile.empty()
                                              ? platform::DefaultPrefsPath()
                                              : std::filesystem::path(options_.prefsFile);
  if (fileStore) {
    // Only a regular file (or none yet) is a store; anything else is refused before the store touches it.
    struct stat st;
    if (::stat(prefsPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = (options_.prefsFile.empty() ? "preferences " : "--prefs ") + prefsPath.string() + ": " +
              (S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file");
      return 2;
    }
  }
#endif
  replayGiven_ = !inputFile.empty();
  if (replayGiven_ && !ReadReplayFile(inputFile, replay_, error)) return 2;
  // Kept so that AfterFrame can tell a quit written in the replay from another one.
  for (const ReplayEvent& e : replay_)
    if (e.kind == ReplayEvent::Kind::Quit) quitFrames_.insert(e.frame);

  // The first rule that applies sets the limit: --frames, then the replay's end, then the
  // screenshot default, then the headless default. A windowed run that matches none of the first
  // three keeps limit_ empty and has no frame limit.
  if (options_.frames) {
    limit_ = *options_.frames;
    limitReason_ = "--frames " + std::to_string(*options_.frames) + " reached";
  } else if (!replay_.empty()) {
    const FrameCount last = replay_.back().frame;
    // Frame numbers start at 0, so a last event at frame 99 needs 100 frames before the settling
    // ones. The cap at kMaxFrames can shorten the settling, which is why the text below computes
    // it back from the limit.
    limit_ = std::min(last + 1 + kSettleFrames, kMaxFrames);
    limitReason_ = "the replay's last event is at frame " + std::to_string(last) + ", then " +
                   std::to_string(*limit_ - last - 1) + " frames to settle";
  } else if (!options_.screenshotFile.empty()) {
    limit_ = kDefaultScreenshotFrames;
    limitReason_ = std::to_string(*limit_) + " frames, the default for --screenshot";
  } else if (!windowed_) {
    limit_ = kDefaultHeadlessFrames;
    limitReason_ = std::to_string(*limit_) + " frames, the default without --frames or a replay";
  }

  // Warnings and errors of the engine reach the person running the game, not only the trace.
  logWatcher_ = platform::Log::AddSink([this](const platform::LogLine& line) {
    if (line.level == platform::LogLevel::Info) return;
    const bool isError = line.level == platform::LogLevel::Error;
    std::fprintf(stderr, "[%s] %s\n", isError ? "error" : "warning", line.text.c_str());
    // CheckContent empties this list; the cap of 16 bounds what piles up between two checks, and
    // errors past it still go to stderr.
    if (isError && recentErrors_.size() < 16) recentErrors_.push_back(line.text);
  });

  if (!options_.traceFile.empty()) {
    std::string reason;
    if (!trace_.Open(options_.traceFile, reason)) {
      error = "--trace " + options_.traceFile + ": cannot be written: " + reason;
      return 2;
    }
  }
  traceCounter_ = platform::Trace::AddSink([this](const platform::TraceRecord& r) {
    ++counts_.events[r.event];
    if (r.event != "Launch") return;
    // One throw launches everything held in the same frame.
    platform::Engine* e = platform::Engine::TryGet();
    unsigned long long frame = e ? e->TimeData().frameCount : 0;
    // Three Launch records in frame 12 add one throw and three events. lastLaunchFrame_ starts at
    // the largest value, so a launch in frame 0 counts too.
    if (frame != lastLaunchFrame_) ++counts_.throws;
    lastLaunchFrame_ = frame;
  });

  if (!options_.fingerprintFile.empty() || !options_.checkFingerprintFile.empty())
    fingerprint_ = std::make_unique<FingerprintRecorder>();

#if TETHER_HAS_PLATFORM_PREFS
  if (fileStore) {
    auto file = std::make_unique<platform::FilePrefsStore>(prefsPath);
    if (!file->OpenError().empty()) {
      error = "the preferences file cannot be used: " + file->OpenError();
      return 2;
    }
    prefs_ = std::move(file);
  } else {
    prefs_ =
        std::make_unique<platform::MemoryPrefsStore>(options_.startPrefs.value_or(platform::PrefsData{}));
  }
  platform::Prefs::SetStore(prefs_.get());
  prefsInstalled_ = true;
#endif

  session_ =
      std::make_unique<ReplaySession>(replay_, options_.screenWidth, options_.screenHeight, options_.seed);
  if (!session_->Ready(error)) return 2;
  // The recorder's observer is set before the scene loads, so input seen before the first tick is
  // held for frame 0.
  if (!options_.recordFile.empty()) {
    recorder_ = std::make_unique<Recorder>();
    std::string reason;
    if (!recorder_->Open(options_.recordFile, session_->engine(), session_->input(), reason)) {
      error = "--record " + options_.recordFile + ": cannot be written: " + reason;
      return 2;
    }
  }
  // The demo replay is a walk through the sandbox.
  const bool loaded =
      options_.sandbox || (options_.demo && options_.inputFile.empty() && !options_.scene && !options_.level)
          ? session_->LoadSceneFile(kSandboxScene, error)
      : options_.level ? session_->LoadLevel(*options_.level, error)
                       : session_->LoadScene(options_.scene.value_or(0), error);
  if (!loaded) return 2;
  if (!CheckContent()) {
    error = contentError_;
    return 2;
  }
  return 0;
}

float RunState::DeltaFor(FrameCount frame) const {
  return session_->DeltaFor(frame, options_.dt);
}

// A template or asset that failed to load (or a window manager that could not be made) leaves the game
// half-built: that is a content error, not a game to keep running.
bool RunState::CheckContent() {
  // An engine without a resource cache counts as having no failed load. Other log errors do not
  // end the run by themselves: they only serve the message, where the oldest one since the last
  // check is quoted.
  const platform::ResourceCache* cache = session_->engine().FindService<platform::ResourceCache>();
  bool failed = cache && !cache->failed.empty();
  for (const std::string& e : recentErrors_) failed |= e == "Failed to instantiate WindowManager!";
  if (failed && contentError_.empty()) {
    contentError_ = "content error: " + (recentErrors_.empty() ? std::string("a template failed to load")
                                                               : recentErrors_.front());
  }
  recentErrors_.clear();
  return contentError_.empty();
}

// The recorder and the fingerprint take the frame before the stop tests, so the last frame is
// included. When several reasons hold at once the first tested is reported: content, quit, Escape,
// limit.
bool RunState::AfterFrame(float dt) {
  // Here frame is the 0-based number of the frame just run and frames_ the count: with a limit of
  // 600 the run stops after frame 599, when frames_ reaches 600.
  const FrameCount frame = frames_++;
  if (recorder_) recorder_->EndFrame(dt);
  if (fingerprint_) fingerprint_->AfterFrame(session_->engine(), frame);
  if (!CheckContent()) {
    stopReason_ = "content error at frame " + std::to_string(frame);
    return true;
  }
  platform::InputSystem& input = session_->input();
  if (input.QuitRequested()) {
    stopReason_ = quitFrames_.count(frame) ? "the replay quits at frame " + std::to_string(frame)
                                           : "quit requested at frame " + std::to_string(frame);
    return true;
  }
  if (input.KeyDown(platform::KeyCode::Escape)) {
    stopReason_ = "Escape pressed at frame " + std::to_string(frame);
    return true;
  }
  if (limit_ && frames_ >= *limit_) {
    stopReason_ = limitReason_;
    return true;
  }
  return false;
}

// The calls that close the recording and the trace and save the preferences stand before code == 0
// in their tests, so they run even after an earlier failure; swapping the operands would skip
// them. The fingerprint differs: it is written or checked only when nothing has failed so far.
int RunState::Finish(RunSummary& summary, std::string& error) {
  summary = counts_;
  summary.frames = frames_;
  summary.simulatedSeconds = session_ ? session_->engine().TimeData().time : 0.0;
  summary.stopReason = stopReason_;
  platform::Trace::RemoveSink(traceCounter_);
  // Zeroed so that the destructor does not remove the sink a second time.
  traceCounter_ = 0;
  std::string reason;
  // Every file is closed, whatever failed first; the first failure is the one reported.
  int code = 0;
  if (!contentError_.empty()) {
    error = contentError_;
    code = 2;
  }
  if (recorder_ && !recorder_->Close(reason) && code == 0) {
    error = "--record " + options_.recordFile + ": cannot be written: " + reason;
    code = 2;
  }
  if (!trace_.Close(reason) && code == 0) {
    error = "--trace " + options_.traceFile + ": cannot be written: " + reason;
    code = 2;
  }
  if (fingerprint_ && code == 0) {
    std::string why;
    const int fp = FinishFingerprint(why);
    if (fp != 0 && code == 0) {
      error = why;
      code = fp;
    }
  }
#if TETHER_HAS_PLATFORM_PREFS
  // A run whose last save failed has lost the player's progress: that is never a success.
  if (prefs_ && !prefs_->Save() && code == 0) {
    error = "the preferences could not be saved: " + prefs_->SaveError();
    code = 2;
  }
#endif
  return code;
}

// Takes the finished fingerprint and either stores it or compares it with the stored one;
// --fingerprint wins when both options are given.
int RunState::FinishFingerprint(std::string& error) {
  Fingerprint now = fingerprint_->Finish(frames_);
  now.startArgs = options_.startArgs;
  now.startPrefs = options_.startPrefsJson;
  const std::string replay = options_.inputFile.empty() ? std::string("this run") : options_.inputFile;
  if (!options_.fingerprintFile.empty()) {
    std::FILE* out = std::fopen(options_.fingerprintFile.c_str(), "w");
    const std::string text = FingerprintToJson(now);
    errno = 0;
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Buffered data may be written out only at the close, so both results must be good.
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed) {
      error = "--fingerprint " + options_.fingerprintFile +
              ": cannot be written: " + std::strerror(errno ? errno : EIO);
      return 2;
    }
    return 0;
  }
  const std::string& file = options_.checkFingerprintFile;
  std::string text, reason;
  const platform::FileReadStatus status = platform::ReadRegularFile(file, kMaxReplayBytes, text, reason);
  // A missing file returns 1, like a difference, while one that cannot be read or parsed returns
  // 2.
  if (status == platform::FileReadStatus::Missing) {
    error = replay + ": no stored fingerprint (" + file + "): run tools/accept-replays to take one";
    return 1;
  }
  Fingerprint stored;
  if (status != platform::FileReadStatus::Ok) {
    error = file + ": " + reason;
    return 2;
  }
  if (!ParseFingerprint(text, file, stored, error)) {
    error += " (run tools/accept-replays to take it again)";
    return 2;
  }
  const std::vector<std::string> differences = CompareFingerprints(stored, now, *fingerprint_);
  if (differences.empty()) return 0;
  error = replay + ": the run differs from its stored fingerprint " + file + ":";
  for (const std::string& d : differences) error += "\n  " + d;
  error += "\nIf the change is deliberate, run tools/accept-replays to store the new fingerprint.";
  return 1;
}

}  // namespace tether::app
