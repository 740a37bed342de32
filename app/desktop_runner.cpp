#include "app/desktop_runner.h"

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "app/content_watcher.h"
#include "app/frame_pacer.h"
#include "game/services/debug_window.h"
#include "platform/core/engine.h"
#include "platform/render/gl/desktop_app.h"

namespace tether::app {

namespace {
platform::DesktopOptions DesktopFor(const Options& options) {
  platform::DesktopOptions desk;
  desk.screenshotPath = options.screenshotFile;
  // A screenshot needs no visible window, and offscreen pixels are the same.
  desk.offscreen = !options.screenshotFile.empty();
  if (options.screenGiven) {
    desk.windowWidth = options.screenWidth / 2;
    desk.windowHeight = options.screenHeight / 2;
  }
  // The window is half the screen the game sees, so the game's screen is the one a headless run has and a
  // replay's taps land on the same buttons in both.
  desk.screenScale = 2;
  desk.reportFrameTimes = options.frameTimes;
  return desk;
}
}  // namespace

bool DisplayUsable(const Options& options, std::string& why) {
  return platform::ProbeDisplay(DesktopFor(options), why);
}

int RunWindowed(const Options& options, RunSummary& summary, std::string& error) {
  RunState state(options, true);
  if (int code = state.Start(error)) return code;
  // Window runs only: headless play has no overlay to draw it.
  game::services::DebugWindow::Spawn(options.debugOpen);

  platform::DesktopOptions desk = DesktopFor(options);
  const bool screenshot = !options.screenshotFile.empty();
  // A replay or a screenshot runs on the recorded (or --dt) deltas, exactly as headless; only interactive
  // play follows the clock.
  const bool fixed = screenshot || state.ReplayDriven();
  const bool paced = fixed && !screenshot;
  desk.fixedDelta = fixed ? options.dt : 0.0f;
  desk.watchOnly = state.ReplayDriven();
  // The run's own count ends the run (see RunState); the desktop layer is told the same limit, which it
  // needs for the screenshot's default.
  static_assert(kMaxFrames <= std::numeric_limits<int>::max());
  desk.frameLimit = state.Limit() ? static_cast<int>(*state.Limit()) : 0;

  FramePacer pacer;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Only when asked: the files are looked at a few times a second, never in headless or shipped play.
  std::unique_ptr<ContentWatcher> watcher;
  if (options.watch) watcher = std::make_unique<ContentWatcher>(state.engine());
  desk.beforeFrame = [&](platform::DesktopFrame& f) {
    if (watcher) watcher->Poll(std::chrono::duration<double>(Clock::now() - start).count());
    if (!fixed) return;
    f.delta = state.DeltaFor(state.FramesRun());
    if (!paced) return;
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    const double wait = pacer.WaitBefore(now, f.delta);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  };
  desk.afterFrame = [&](platform::DesktopFrame& f) {
    if (state.AfterFrame(f.delta)) f.quit = true;
  };
  const int code = platform::RunDesktop(state.engine(), desk);
  const int finished = state.Finish(summary, error);
  if (code == 1) {
    error = "no window could be opened (see the error above)";
    return 2;
  }
  if (code == 2) {
    error = "--screenshot " + options.screenshotFile + ": the screenshot could not be written";
    return 2;
  }
  return finished;
}

}  // namespace tether::app
