#include "app/runner.h"

#include <cstdio>
#include <memory>

#include "app/register_types.h"
#include "app/replay.h"
#include "app/trace_writer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"
#include "platform/scene/content_root.h"
#include "platform/scene/scene_manager.h"
#if TETHER_HAS_PLATFORM_INPUT
#include "platform/input/input_system.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_input_source.h"
#endif
#if TETHER_HAS_PLATFORM_PREFS
#include "platform/prefs/default_prefs_path.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/prefs.h"
#endif

namespace tether::app {

namespace {
constexpr long kDefaultFrames = 600;

#if TETHER_HAS_PLATFORM_INPUT
// Replay frames count Ticks from 0; the input system counts engine frames from 1.
bool BuildInputSource(const std::vector<ReplayEvent>& replay, platform::ScriptedInputSource& source,
                      std::string& error) {
  using K = ReplayEvent::Kind;
  for (const ReplayEvent& e : replay) {
    uint64_t frame = static_cast<uint64_t>(e.frame) + 1;
    platform::Vector2 p{e.x, e.y};
    switch (e.kind) {
      case K::Touch: {
        platform::TouchPhase phase = e.phase == "began"        ? platform::TouchPhase::Began
                                     : e.phase == "moved"      ? platform::TouchPhase::Moved
                                     : e.phase == "stationary" ? platform::TouchPhase::Stationary
                                     : e.phase == "ended"      ? platform::TouchPhase::Ended
                                                               : platform::TouchPhase::Canceled;
        source.At(frame, platform::TouchEvent(e.id, phase, p));
        break;
      }
      case K::MouseButton: source.At(frame, platform::MouseButtonEvent(e.id, e.down, p)); break;
      case K::MouseMove: source.At(frame, platform::MouseMoveEvent(p)); break;
      case K::Scroll: source.At(frame, platform::ScrollEvent(p)); break;
      case K::Quit: source.At(frame, platform::QuitEvent()); break;
      case K::Key: {
        platform::KeyCode key = platform::KeyCodeFromName(e.key);
        if (key == platform::KeyCode::None) {
          error = "input: unknown key '" + e.key + "' at frame " + std::to_string(e.frame);
          return false;
        }
        source.At(frame, platform::KeyEvent(key, e.down));
        break;
      }
    }
  }
  return true;
}
#endif

std::string FirstError() {
  for (auto& l : platform::Log::Lines())
    if (l.level == platform::LogLevel::Error) return l.text;
  return "content error";
}
}  // namespace

int Run(const Options& options, RunSummary& summary, std::string& error) {
  std::vector<ReplayEvent> replay;
  if (!options.inputFile.empty()) {
    std::string text;
    if (!platform::ReadTextFile(options.inputFile, text, error)) return 2;
    if (!ParseReplay(text, options.inputFile, replay, error)) return 2;
  }

  TraceWriter trace;
  if (!options.traceFile.empty() && !trace.Open(options.traceFile)) {
    error = options.traceFile + ": cannot be written";
    return 2;
  }
  int counter = platform::Trace::AddSink([&](const platform::TraceRecord& r) { ++summary.events[r.event]; });
  struct SinkGuard {
    int id;
    ~SinkGuard() { platform::Trace::RemoveSink(id); }
  } guard{counter};

#if TETHER_HAS_PLATFORM_PREFS
  std::unique_ptr<platform::FilePrefsStore> prefs = std::make_unique<platform::FilePrefsStore>(
      options.prefsFile.empty() ? platform::DefaultPrefsPath() : std::filesystem::path(options.prefsFile));
  platform::Prefs::SetStore(prefs.get());
  struct PrefsGuard {
    ~PrefsGuard() { platform::Prefs::SetStore(nullptr); }
  } prefsGuard;
#endif

  platform::Random::InitState(options.seed);
  platform::Engine engine;
  RegisterAllTypes();
#if TETHER_HAS_PLATFORM_INPUT
  platform::Screen::SetSize(options.screenWidth, options.screenHeight);
  platform::ScriptedInputSource source;
  if (!BuildInputSource(replay, source, error)) return 2;
  auto& input = engine.Service<platform::InputSystem>();
  input.AddSource(&source);
  struct SourceGuard {
    platform::InputSystem& input;
    platform::ScriptedInputSource& source;
    ~SourceGuard() { input.RemoveSource(&source); }
  } sourceGuard{input, source};
#endif
  auto& scenes = engine.Service<platform::SceneManager>();
  if (!scenes.LoadBuildList()) {
    error = FirstError();
    return 2;
  }
  int index = options.scene.value_or(0);
  if (index >= scenes.SceneCount()) {
    error = "--scene " + std::to_string(index) + " is not in the build (" + std::to_string(scenes.SceneCount()) +
            " scenes)";
    return 2;
  }
  if (!scenes.LoadSceneNow(index)) {
    error = FirstError();
    return 2;
  }

  long frames = options.frames.value_or(kDefaultFrames);
  if (!options.frames && options.demo && !replay.empty()) frames = replay.back().frame + 120;
  for (long f = 0; f < frames; ++f) {
    engine.Tick(options.dt);
    ++summary.frames;
#if TETHER_HAS_PLATFORM_INPUT
    if (input.QuitRequested()) break;
#endif
  }
  summary.simulatedSeconds = engine.TimeData().time;
  return 0;
}

}  // namespace tether::app
