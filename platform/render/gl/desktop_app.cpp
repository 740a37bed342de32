/*
 * Runs the engine inside an SDL window with OpenGL, and reads the command line that configures
 * such a run. RunDesktop is the centre: OpenWindow picks a video driver through StartVideo and
 * makes the context, SyncSize passes the window's size on, and then one loop polls events, ticks
 * the engine, draws the overlay, swaps buffers and paces itself. DesktopOptions carries the
 * settings through all of these steps. The GL context has to exist before the renderer and the
 * overlay are set up, and has to outlive them, which the order of the locals in RunDesktop
 * ensures.
 */
#include "platform/render/gl/desktop_app.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/input/screen.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_render_service.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/imgui_layer.h"
#include "platform/render/gl/png_file.h"
#include "platform/render/gl/sdl_input_bridge.h"
#include "platform/render/profiling_overlay.h"
#include "platform/render/render_state.h"

namespace platform {

namespace {

// A variable that is set but empty counts as no display. StartVideo and OpenWindow both ask, so
// that the choice of driver and the choice of swap interval agree.
bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

// The second number in statm is the resident set in pages, so it is scaled by the page size: 25600
// pages of 4096 bytes give 100 MB. Where the file is absent or unreadable the result is 0, and the
// overlay's figures go on without it.
float ResidentMegabytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  return static_cast<float>(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                            (1024.0 * 1024.0));
}

// SDL video, window and context, released in reverse order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Set once the video subsystem has started, so that an early return from OpenWindow undoes just
  // what was done.
  bool sdl = false;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (sdl) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL as a whole is shut down only when no other subsystem is still running, since the host
    // may be using SDL for something else.
    if (sdl && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
};

// The hints have to be set before SDL_InitSubSystem, which is where SDL picks its driver. After a
// true result the caller owes one SDL_QuitSubSystem; Window and ProbeDisplay each pay it in their
// own way.
bool StartVideo(const DesktopOptions& o, std::string& why) {
  const bool offscreen = o.offscreen || !HasDisplay();
  // Asked for: always; no display: unless SDL_VIDEODRIVER says otherwise (the variable beats a normal hint).
  if (o.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else if (offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    // Only the named display: SDL would otherwise fall back to its offscreen driver when that display
    // cannot be reached, and the game would run unseen.
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const bool x11 = d && *d, wayland = w && *w;
    // With both variables set SDL tries x11 first and then wayland.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as touches, not as a second mouse
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  return true;
}

// Fills `w` step by step. On failure the parts already made stay in it for its destructor to
// release, so no branch here cleans up.
bool OpenWindow(const DesktopOptions& o, Window& w) {
  const bool offscreen = o.offscreen || !HasDisplay();
  std::string why;
  if (!StartVideo(o, why)) {
    Log::Error("Desktop: SDL video failed to start: " + why);
    return false;
  }
  w.sdl = true;
  // SDL reads these attributes when it creates the window and the context, so they come before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  const int width = std::max(1, o.windowWidth), height = std::max(1, o.windowHeight);
  w.window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w.window) {
    Log::Error(std::string("Desktop: cannot open the window: ") + SDL_GetError());
    return false;
  }
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    Log::Error(std::string("Desktop: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  // The swap interval and the glGetString calls below act on the current context, which
  // SDL_GL_CreateContext has just made current. Offscreen there is no monitor to wait for, so
  // vsync is left off there.
  SDL_GL_SetSwapInterval(o.vsync && !offscreen ? 1 : 0);
  Log::Info(std::string("Desktop: ") + SDL_GetCurrentVideoDriver() + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return true;
}

// Keeps Screen, the input mapping and the render target in step with the window.
void SyncSize(const Window& w, const DesktopOptions& o, SdlInputBridge& bridge, GlRenderService& service) {
  // Three sizes meet here: the window in SDL points, the drawable in framebuffer pixels and the
  // logical screen. A 540x960 window with a 1080x1920 drawable and a scale of 0.5 gives a 540x960
  // screen, an input factor of 1 and screenToPixels of 2.
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w.window, &ww, &wh);
  SDL_GL_GetDrawableSize(w.window, &dw, &dh);
  if (dw <= 0 || dh <= 0) return;  // minimised
  // A zero, negative or non-finite scale falls back to 1, so the divisions below have a usable
  // screen size.
  const float scale = o.screenScale > 0 && std::isfinite(o.screenScale) ? o.screenScale : 1.0f;
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(dw) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(dh) * scale)));
  if (Screen::Width() != sw || Screen::Height() != sh) Screen::SetSize(sw, sh);
  bridge.SetMapping(ww, wh, static_cast<float>(sw) / static_cast<float>(std::max(ww, 1)),
                    static_cast<float>(sh) / static_cast<float>(std::max(wh, 1)));
  service.width = dw;
  service.height = dh;
  service.screenToPixels = static_cast<float>(dh) / static_cast<float>(sh);
}

// The whole string has to be a number, so "60fps" is refused, as are negative values. The upper
// bound keeps the result within an int. `out` is untouched on failure.
bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!end || *end || v < 0 || v > 1000000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const char* s, float& out) {
  char* end = nullptr;
  float v = std::strtof(s, &end);
  if (!end || *end || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

// Takes its own copy because it erases and sorts. 25 times lose the first 10 and leave 15, while
// 20 times are all kept, so a short run still has something to report. The warm-up has to go
// before the sort, while the order is still that of the frames.
std::string DescribeFrameTimes(std::vector<float> ms) {
  constexpr size_t kWarmUp = 10;
  if (ms.size() > 2 * kWarmUp) ms.erase(ms.begin(), ms.begin() + kWarmUp);
  if (ms.empty()) return "no frames";
  double sum = 0;
  for (float v : ms) sum += v;
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  // An even count has no middle value: with four times the median is the mean of the second and
  // third.
  const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
  char text[160];
  std::snprintf(text, sizeof text, "frame time over %zu frames: mean %.2f ms, median %.2f ms, worst %.2f ms",
                n, sum / static_cast<double>(n), median, static_cast<double>(ms.back()));
  return text;
}

std::vector<std::string> ParseDesktopArguments(int argc, const char* const* argv, DesktopOptions& o) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Looks one argument ahead without consuming it. The index moves past a value only once it is
    // accepted, so in "--frames --offscreen" the first flag is reported and the second still takes
    // effect.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto bad = [&](const char* what) { Log::Error("Desktop: " + a + " needs " + what + "; ignored"); };
    if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--profiler") {
      o.profilingOverlay = true;
    } else if (a == "--frame-times") {
      o.reportFrameTimes = true;
    } else if (a == "--screenshot") {
      if (value) {
        o.screenshotPath = value;
        ++i;
      } else {
        bad("a file name");
      }
    } else if (a == "--frames" || a == "--max-fps") {
      int v = 0;
      if (value && ParseInt(value, v)) {
        (a == "--frames" ? o.frameLimit : o.maxFps) = v;
        ++i;
      } else {
        bad("a whole number");
      }
    } else if (a == "--fixed-delta" || a == "--screen-scale") {
      float v = 0;
      if (value && ParseFloat(value, v)) {
        (a == "--fixed-delta" ? o.fixedDelta : o.screenScale) = v;
        ++i;
      } else {
        bad("a number");
      }
    } else if (a == "--size") {
      int w = 0, h = 0;
      if (value && std::sscanf(value, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        o.windowWidth = w;
        o.windowHeight = h;
        ++i;
      } else {
        bad("WIDTHxHEIGHT");
      }
    } else {
      rest.push_back(std::move(a));
    }
  }
  return rest;
}

bool ProbeDisplay(const DesktopOptions& options, std::string& why) {
  if (!StartVideo(options, why)) return false;
  // The probe leaves no video subsystem running, so a later RunDesktop starts it afresh.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  return true;
}

// Input a person gives at the window, as opposed to window management and quitting.
static bool IsPlayerInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Escape passes in both directions, press and release, so that a watcher can still use it.
      return e.key.keysym.sym != SDLK_ESCAPE;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_TEXTINPUT:
      return true;
    default:
      return false;
  }
}

// Everything runs on the calling thread until the loop breaks. A renderer that fails to initialise
// also returns 1. Locals are destroyed in reverse order, so on each early return the renderer goes
// before the window and its context.
int RunDesktop(Engine& engine, const DesktopOptions& options) {
  Window window;
  if (!OpenWindow(options, window)) return 1;
  auto renderer = std::make_unique<GlRenderer>(options.renderer);
  if (!renderer->Init()) return 1;
  ImGuiLayer overlay;
  overlay.Init(window.window, window.context);

  InputSystem& input = engine.Service<InputSystem>();
  input.SetMouseAsTouch(true);
  GlRenderService& service = engine.Service<GlRenderService>();
  service.renderer = renderer.get();
  SdlInputBridge bridge;
  // Screen and the service need valid sizes before the first tick; later calls come from size
  // events.
  SyncSize(window, options, bridge, service);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window.window), &mode) == 0 &&
      mode.refresh_rate > 0)
    Screen::SetRefreshRate(mode.refresh_rate);
  if (options.profilingOverlay) ProfilingOverlay::SetEnabled(true);

  float fixedDelta = options.fixedDelta;
  if (fixedDelta <= 0 && !options.screenshotPath.empty()) fixedDelta = 1.0f / 60.0f;
  int frameLimit = options.frameLimit;
  // Without a limit a screenshot run would wait for someone to quit, so it stops after one frame.
  if (frameLimit <= 0 && !options.screenshotPath.empty()) frameLimit = 1;

  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
  double last = now();
  double statsStart = last, workSum = 0;
  int statsFrames = 0;
  bool cursorLocked = false;
  int result = 0;
  std::vector<float> frameTimes;

  for (uint64_t frame = 0;; ++frame) {
    const double frameStart = now();
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_WINDOWEVENT) {
        // Window events are handled ahead of the filters below, so watchOnly and the overlay
        // cannot swallow a resize or a pause.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncSize(window, options, bridge, service);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.NotifyApplicationPause(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.NotifyApplicationPause(false);
      }
      // Dropped before the overlay sees it, so a watcher cannot operate the overlay either.
      if (options.watchOnly && IsPlayerInput(e)) continue;
      if (overlay.Consumes(e)) continue;
      quit |= bridge.Translate(e, input);
    }
    // SDL is told only when the state changes. A lock requested during a tick is applied here,
    // ahead of the next one.
    if (input.CursorLocked() != cursorLocked) {
      cursorLocked = input.CursorLocked();
      SDL_SetRelativeMouseMode(cursorLocked ? SDL_TRUE : SDL_FALSE);
    }

    DesktopFrame info;
    info.index = frame;
    // Real time is capped at one second, so after a five-second stall the engine advances by 1 and
    // not by 5.
    info.delta = fixedDelta > 0 ? fixedDelta : static_cast<float>(std::min(frameStart - last, 1.0));
    last = frameStart;
    if (options.beforeFrame) options.beforeFrame(info);
    // After beforeFrame, which may wait to pace a replay.
    const double tickStart = now();
    // Reads the delta back from `info`, because beforeFrame receives it by reference and may have
    // changed it.
    engine.Tick(info.delta);
    if (options.afterFrame) options.afterFrame(info);
    // The tick may leave another framebuffer bound; the overlay belongs in the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    overlay.Draw();

    // The index starts at 0, so a limit of 3 ends the run with frame 2.
    const bool lastFrame = frameLimit > 0 && static_cast<int>(frame) + 1 >= frameLimit;
    const bool ending = quit || info.quit || input.QuitRequested() || lastFrame;
    if (ending && !options.screenshotPath.empty()) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // The picture is read before the swap, because the back buffer's contents are undefined
      // after it.
      glReadBuffer(GL_BACK);
      if (!WritePng(options.screenshotPath, service.width, service.height,
                    ReadFramebufferRgba(service.width, service.height)))
        result = 2;
    }
    SDL_GL_SwapWindow(window.window);

    // Figures for the overlay, refreshed four times a second so they stay readable.
    const double end = now();
    // The frame that writes the screenshot waits for the picture and the file: not a frame of play.
    if (options.reportFrameTimes && !(ending && !options.screenshotPath.empty()))
      frameTimes.push_back(static_cast<float>((end - tickStart) * 1000.0));
    // Time spent in SDL_Delay below is left out of the work time but does count towards the frame
    // rate. 15 frames in 0.25 s with 0.075 s of work show as 5 ms and 60 fps.
    workSum += end - frameStart;
    ++statsFrames;
    // The first frame reports at once, so the overlay has figures from the start.
    if (end - statsStart >= 0.25 || frame == 0) {
      // Starts from the current stats so that fields not set here keep their values.
      FrameStats stats = ProfilingOverlay::Stats();
      stats.frameMilliseconds = static_cast<float>(workSum / statsFrames * 1000.0);
      stats.framesPerSecond = static_cast<float>(statsFrames / (end - statsStart));
      stats.residentMegabytes = ResidentMegabytes();
      ProfilingOverlay::Report(stats);
      statsStart = end;
      workSum = 0;
      statsFrames = 0;
    }

    if (ending) break;
    if (fixedDelta <= 0) {
      const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : options.maxFps;
      if (fps > 0) {
        // Measured from the start of the frame, so work already done shortens the sleep: at 60 fps
        // a frame that took 6 ms leaves about 10.67 ms, cut to a delay of 10.
        const double wait = frameStart + 1.0 / fps - now();
        if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
      }
    }
  }
  if (cursorLocked) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (options.reportFrameTimes) std::printf("%s\n", DescribeFrameTimes(std::move(frameTimes)).c_str());
  // The service belongs to the engine and outlives this function, so its pointer is cleared before
  // the renderer is destroyed.
  service.renderer = nullptr;
  renderer.reset();  // GL objects go while the context is still current
  return result;
}

}  // namespace platform
