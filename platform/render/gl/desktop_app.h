#pragma once
// The desktop game loop: a window with an OpenGL 3.3 context, SDL events fed to the InputSystem (the left
// mouse button acts as touch 0), the engine ticked with the real frame delta (or a fixed one), the visual
// state drawn, and the frame shown. Without a display (no DISPLAY / WAYLAND_DISPLAY) SDL's offscreen driver
// runs the same code, which is how screenshots are taken on build machines.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/gl/gl_renderer_settings.h"

namespace platform {

class Engine;

struct DesktopFrame {
  uint64_t index = 0;  // 0 for the first frame
  float delta = 0;     // seconds handed to Engine::Tick
  bool quit = false;   // set by a callback to end the run after this frame
};

struct DesktopOptions {
  std::string title = "Tether";
  int windowWidth = 540;  // SDL points; portrait
  int windowHeight = 960;
  bool resizable = true;
  // Logical screen pixels (what Screen reports and input uses) per framebuffer pixel.
  float screenScale = 1;
  int maxFps = 60;  // frame cap when running on real time; Time::TargetFrameRate() wins when set; 0 = none
  bool vsync = true;
  float fixedDelta = 0;  // > 0: every frame advances exactly this, without sleeping (replays, screenshots)
  int frameLimit = 0;    // > 0: stop after this many frames
  std::string screenshotPath;  // PNG of the last frame (whatever ends the run); a fixed 1/60 s unless set
  bool offscreen = false;      // force SDL's offscreen driver
  // The person at the window only watches (a replay drives the game): pointer, touch and key input other
  // than Escape is dropped; closing the window still quits.
  bool watchOnly = false;
  bool profilingOverlay = false;
  // At the end, print to stdout how long the frames took (DescribeFrameTimes).
  bool reportFrameTimes = false;
  // Called before each Engine::Tick (inject replay input here) and after it (record the trace here).
  std::function<void(DesktopFrame&)> beforeFrame;
  std::function<void(DesktopFrame&)> afterFrame;
  GlRendererSettings renderer;
};

// Reads the options this layer knows from the command line (--screenshot FILE, --frames N,
// --fixed-delta SECONDS, --offscreen, --size WxH, --screen-scale S, --max-fps N, --no-vsync, --profiler)
// and returns every other argument untouched, in order. A malformed value is logged and ignored.
std::vector<std::string> ParseDesktopArguments(int argc, const char* const* argv, DesktopOptions& options);

// Whether a window can be opened: SDL's video starts on the display that DISPLAY / WAYLAND_DISPLAY name
// (never a silent offscreen stand-in for an unreachable one), or offscreen when asked or when none is set.
// False with SDL's reason in `why`.
bool ProbeDisplay(const DesktopOptions& options, std::string& why);

// "frame time over N frames: mean A ms, median B ms, worst C ms" for the milliseconds each frame took from
// the engine's tick to the shown frame. With more than 20 frames the first 10 (shader builds, first
// uploads) are left out; "no frames" when there are none.
std::string DescribeFrameTimes(std::vector<float> milliseconds);

// Runs until quit (window closed, a quit input event, a callback) or the frame limit. 0 on success; 1 when
// the window or GL context could not be made; 2 when the screenshot could not be written.
int RunDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace platform
