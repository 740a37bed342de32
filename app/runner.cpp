#include "app/runner.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "app/replay.h"
#include "app/replay_session.h"
#include "app/trace_writer.h"
#include "platform/core/engine.h"
#include "platform/core/trace.h"
#include "platform/input/key_code.h"
#include "platform/scene/content_root.h"
#if TETHER_HAS_PLATFORM_PREFS
#include "platform/prefs/default_prefs_path.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#endif
#if TETHER_HAS_PLATFORM_RENDER_GL
#include "platform/render/gl/desktop_app.h"
#endif

namespace tether::app {

namespace {
constexpr long kDefaultFrames = 600;

// Writes what the player does, in the replay format, so a session can be played back headless.
class Recorder {
 public:
  bool Open(const std::string& path, platform::Engine& engine, platform::InputSystem& input) {
    out_.open(path);
    if (!out_) return false;
    engine_ = &engine;
    input.SetObserver([this](const platform::InputEvent& e) { Record(e); });
    return true;
  }
  // Called after each frame: what was queued for it (before it, or by its input phase) belongs to it.
  void EndFrame(float dt) {
    if (!out_.is_open()) return;
    const long frame = static_cast<long>(engine_->TimeData().frameCount) - 1;
    for (ReplayEvent& e : pending_) {
      e.frame = frame;
      out_ << FormatReplayEvent(e) << "\n";
    }
    pending_.clear();
    ReplayEvent d;
    d.kind = ReplayEvent::Kind::FrameDelta;
    d.frame = frame;
    d.dt = dt;
    out_ << FormatReplayEvent(d) << "\n";
  }

 private:
  void Record(const platform::InputEvent& in) {
    using IK = platform::InputEventKind;
    ReplayEvent e;
    e.x = in.position.x;
    e.y = in.position.y;
    e.id = in.id;
    e.down = in.down;
    switch (in.kind) {
      case IK::Touch: {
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
  std::ofstream out_;
  platform::Engine* engine_ = nullptr;
};
}  // namespace

int Run(const Options& options, RunSummary& summary, std::string& error) {
  std::vector<ReplayEvent> replay;
  std::string inputFile = options.inputFile;
  if (inputFile.empty() && options.demo)
    inputFile = (platform::ContentRoot::Get() / "replays/demo.jsonl").string();
  if (!inputFile.empty()) {
    std::string text;
    if (!platform::ReadTextFile(inputFile, text, error)) return 2;
    if (!ParseReplay(text, inputFile, replay, error)) return 2;
  }

  TraceWriter trace;
  if (!options.traceFile.empty() && !trace.Open(options.traceFile)) {
    error = options.traceFile + ": cannot be written";
    return 2;
  }
  uint64_t lastLaunchFrame = ~0ull;
  int counter = platform::Trace::AddSink([&](const platform::TraceRecord& r) {
    ++summary.events[r.event];
    if (r.event != "Launch") return;
    // One throw launches everything held in the same frame.
    platform::Engine* e = platform::Engine::TryGet();
    uint64_t frame = e ? e->TimeData().frameCount : 0;
    if (frame != lastLaunchFrame) ++summary.throws;
    lastLaunchFrame = frame;
  });
  struct SinkGuard {
    int id;
    ~SinkGuard() { platform::Trace::RemoveSink(id); }
  } guard{counter};

#if TETHER_HAS_PLATFORM_PREFS
  // The demo always starts from a fresh store so it plays the same level whatever the player's progress.
  std::unique_ptr<platform::PrefsStore> prefs;
  if (!options.prefsFile.empty() || !options.demo) {
    auto file = std::make_unique<platform::FilePrefsStore>(
        options.prefsFile.empty() ? platform::DefaultPrefsPath() : std::filesystem::path(options.prefsFile));
    if (!file->OpenError().empty()) {
      error = "the preferences file cannot be used: " + file->OpenError();
      return 2;
    }
    prefs = std::move(file);
  } else {
    prefs = std::make_unique<platform::MemoryPrefsStore>();
  }
  platform::Prefs::SetStore(prefs.get());
  struct PrefsGuard {
    ~PrefsGuard() { platform::Prefs::SetStore(nullptr); }
  } prefsGuard;
#endif
  // A run whose last save failed has lost the player's progress: that is never a success.
  auto finish = [&]() {
#if TETHER_HAS_PLATFORM_PREFS
    if (prefs && !prefs->Save()) {
      error = "the preferences could not be saved: " + prefs->SaveError();
      return 2;
    }
#endif
    return 0;
  };

  ReplaySession session(replay, options.screenWidth, options.screenHeight, options.seed);
  if (!session.Ready(error)) return 2;
  platform::Engine& engine = session.engine();
  platform::InputSystem& input = session.input();
  Recorder recorder;
  if (!options.recordFile.empty() && !recorder.Open(options.recordFile, engine, input)) {
    error = options.recordFile + ": cannot be written";
    return 2;
  }
  if (!session.LoadScene(options.scene.value_or(0), error)) return 2;

  long frames = options.frames.value_or(kDefaultFrames);
  if (!options.frames && options.demo && !replay.empty()) frames = replay.back().frame + 1;

  bool windowed = !options.headless && !options.demo;
  if (!options.screenshotFile.empty()) windowed = true;
#if TETHER_HAS_PLATFORM_RENDER_GL
  if (windowed) {
    platform::DesktopOptions desk;
    desk.screenshotPath = options.screenshotFile;
    if (!options.screenshotFile.empty()) {
      desk.fixedDelta = options.dt;
      desk.frameLimit = static_cast<int>(options.frames.value_or(60));
    } else if (options.frames) {
      desk.frameLimit = static_cast<int>(*options.frames);
    }
    if (options.screenGiven) {
      desk.windowWidth = options.screenWidth / 2;
      desk.windowHeight = options.screenHeight / 2;
    }
    desk.afterFrame = [&](platform::DesktopFrame& f) {
      ++summary.frames;
      recorder.EndFrame(f.delta);
    };
    int code = platform::RunDesktop(engine, desk);
    summary.simulatedSeconds = engine.TimeData().time;
    if (code == 1) {
      error = "no window could be opened (is there a display?)";
      return 1;
    }
    if (code == 2) {
      error = options.screenshotFile + ": the screenshot could not be written";
      return 2;
    }
    return finish();
  }
#else
  if (windowed && !options.screenshotFile.empty()) {
    error = "--screenshot needs the desktop build";
    return 2;
  }
#endif

  for (long f = 0; f < frames; ++f) {
    engine.Tick(session.DeltaFor(f, options.dt));
    ++summary.frames;
    if (input.QuitRequested()) break;
  }
  summary.simulatedSeconds = engine.TimeData().time;
  return finish();
}

}  // namespace tether::app
