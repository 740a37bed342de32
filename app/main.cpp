// tether: the game. Windowed when a display exists, else the headless demo; see --help.
// Built twice: `tether` links no desktop library and hands window and screenshot runs to `tether-desktop`
// beside it, which is the same program with the window linked in.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/layout_command.h"
#include "app/options.h"
#include "app/replay_start.h"
#include "app/runner.h"
#if TETHER_DESKTOP_BUILD
#include "app/desktop_runner.h"
#endif

namespace {
using namespace tether::app;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A display, or a video driver chosen explicitly (SDL_VIDEODRIVER=offscreen on build machines).
bool DisplayNamed() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

#if !TETHER_DESKTOP_BUILD
// Replaces this process with tether-desktop, same arguments; returns only on failure, with the reason.
std::string ExecDesktop(int argc, char** argv) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "cannot find this executable's folder: " + ec.message();
  std::string path = (self.parent_path() / "tether-desktop").string();
  std::vector<char*> args{path.data()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(path.c_str(), args.data());
  return path + ": " + std::strerror(errno) + " (the window needs a build with TETHER_DESKTOP=ON)";
}
#endif

int Finish(int code, const std::string& error) {
  if (code != 0) {
    std::fprintf(stderr, "tether: %s\n", error.c_str());
    return code;
  }
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tether: stdout: cannot be written: %s\n", std::strerror(errno ? errno : EIO));
    return 2;
  }
  return 0;
}

int RunHeadlessAndReport(const Options& options) {
  RunSummary summary;
  std::string error;
  const int code = RunHeadless(options, summary, error);
  // With the trace on stdout, stdout holds nothing but its JSON lines.
  if (code == 0) PrintSummary(options.traceFile == "-" ? stderr : stdout, summary);
  return Finish(code, error);
}

int FallBack(const Options& options, const std::string& why) {
  const Options fallback = HeadlessFallback(options);
  std::fprintf(stderr, "tether: no window (%s): running %s headless instead\n", why.c_str(),
               fallback.inputFile.empty() ? "the demo" : "the replay");
  return RunHeadlessAndReport(fallback);
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseOptions(args, error);
  if (!parsed) {
    // A flag it does not know may be a typo of one it does: show them all.
    const bool unknown = error.rfind("unknown argument", 0) == 0;
    std::fprintf(stderr, "tether: %s\n%s", error.c_str(), unknown ? Usage() : "");
    return 2;
  }
  if (!ApplyReplayStart(args, *parsed, error)) {
    std::fprintf(stderr, "tether: %s\n", error.c_str());
    return 2;
  }
  const Options& options = *parsed;
  if (options.help) {
    std::fputs(Usage(), stdout);
    return Finish(0, "");
  }
  if (options.layout) {
    const int code = RunLayout(options, stdout, error);
    return Finish(code, error);
  }
  if (!WantsWindow(options)) return RunHeadlessAndReport(options);

  const bool screenshot = !options.screenshotFile.empty();
  if (!screenshot && !DisplayNamed()) return FallBack(options, "DISPLAY and WAYLAND_DISPLAY are not set");
#if TETHER_DESKTOP_BUILD
  std::string why;
  if (!DisplayUsable(options, why)) {
    if (screenshot) return Finish(2, "--screenshot: no offscreen drawing: " + why);
    return FallBack(options, "the display cannot be used: " + why);
  }
  RunSummary summary;
  const int code = RunWindowed(options, summary, error);
  if (code == 0 && options.demo) PrintSummary(options.traceFile == "-" ? stderr : stdout, summary);
  return Finish(code, error);
#else
  const std::string why = ExecDesktop(argc, argv);
  if (screenshot) return Finish(2, "--screenshot needs tether-desktop: " + why);
  return FallBack(options, why);
#endif
}
