/*
 * Turns the command line into an Options value, or into one line saying what is wrong with it.
 * ParseOptions reads the arguments from left to right, checking each value as it comes, and tests
 * the combinations only after the loop, so the order of flags does not matter to them. A flag
 * given twice keeps its last value. WantsWindow and HeadlessFallback then let main choose between
 * a window and a headless run.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace tether::app {

namespace {
// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and empty
// or overflowing text fails. "12x" fails too but has already put 12 in `out`, so callers must drop
// the value on false.
template <class T>
bool ParseInteger(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// stof throws on text that is no number or is out of range, and the catch turns both into false.
// It would accept the start of "1/60" as 1, so the used length is compared with the full one;
// "inf" and "nan" do parse and are refused by isfinite. `out` changes only on success.
bool ParseSeconds(const std::string& s, float& out) {
  try {
    size_t used = 0;
    float v = std::stof(s, &used);
    if (used != s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

// One string literal, so the caller has nothing to free. Limits and defaults are typed out by
// hand: a change to kMaxFrames, kSettleFrames or a default must be repeated here.
const char* Usage() {
  return "usage: tether [options]   (a window when a display exists, else the headless demo)\n"
         "  --headless          run without a window: fixed frame delta, prints a summary at the end\n"
         "  --demo              play the shipped demo replay (content/replays/demo.jsonl) from fresh "
         "preferences\n"
         "  --scene N           start in build scene N (default 0)\n"
         "  --level N           start level N as from a fresh store (in memory unless --prefs names a file): "
         "the level index is N, the scene its own\n"
         "  --sandbox           play the free-play sandbox, which is not in the level list\n"
         "  --frames N          run N frames, 1..1000000 (default: a replay's end + 120; 600 headless; 60 "
         "shots)\n"
         "  --dt SECONDS        frame delta in (0, 1] for frames a replay gives none (default 1/60)\n"
         "  --input FILE        play a replay: JSON lines of input events, see app/replay.h\n"
         "  --prefs FILE        preferences file (default: the user's data folder; the demo keeps them in "
         "memory)\n"
         "  --trace FILE|-      write the trace as JSON lines; '-' is stdout, and the summary then goes to "
         "stderr\n"
         "  --seed N            seed of the shared random generator (default 0)\n"
         "  --screen W H        screen size in pixels, 16..16384 each (default 1080 1920; the window is "
         "half)\n"
         "  --record FILE       write this run's input and frame deltas as a replay (any mode)\n"
         "  --screenshot FILE   draw offscreen and write the last frame as PNG (needs tether-desktop)\n"
         "  --debug             open the developers' panel at the start (F1 toggles it in the window)\n"
         "  --fingerprint FILE  write this run's replay fingerprint (tools/accept-replays does it for every "
         "replay)\n"
         "  --check-fingerprint FILE  compare this run with a stored fingerprint; exit 1 naming the first "
         "difference\n"
         "  --frame-times       the window prints at the end how long its frames took: mean, median, worst\n"
         "  --watch             the window reloads the scene when its scene, template or map files change\n"
         "  --layout N          print the room chain that level index N (0 or more) generates in the\n"
         "                      first scene with a level generator, as one JSON object: level, seed,\n"
         "                      bossLevelPeriod, boss (chain position of the boss room, -1 for none),\n"
         "                      rooms [{template, side, position}]; then stop\n"
         "  --png FILE          with --layout: also draw that chain from above into a PNG\n"
         "  --help, -h          print this text\n"
         "Escape or closing the window ends the run (exit 0). Exit 2: bad arguments, files or content.\n";
}

// A screenshot outweighs --headless, because its picture is drawn by the desktop program even
// though no window is shown.
bool WantsWindow(const Options& options) {
  return !options.screenshotFile.empty() || !options.headless;
}

// Works on a copy and keeps a replay that was asked for; only without one does the demo take its
// place. The copy does not go through ParseOptions again, so it may hold pairs refused there, such
// as watch with headless.
Options HeadlessFallback(const Options& options) {
  Options o = options;
  o.headless = true;
  if (o.inputFile.empty()) o.demo = true;
  return o;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // Steps `i` on to the value, so the loop does not read it as a flag. Whatever comes next is
  // taken, even with a leading dash, which is how "--trace -" works. The pointer refers into
  // `args`.
  auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // Bound to the flag before need() moves `i`, so `a` still names the flag in the messages
    // below.
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--debug") {
      o.debugOpen = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--frame-times") {
      o.frameTimes = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      const std::string* v = need(i, a);
      int n = 0;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, n) || n < 0) {
        error = "--scene needs a scene index (0 or more), got '" + *v + "'";
        return std::nullopt;
      }
      o.scene = n;
    } else if (a == "--level" || a == "--layout") {
      // Both flags share the check but fill separate optionals, so index 0 is told apart from a
      // flag that was not given.
      const std::string* v = need(i, a);
      int n = 0;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, n) || n < 0) {
        error = a + " needs a level index (0 or more), got '" + *v + "'";
        return std::nullopt;
      }
      (a == "--level" ? o.level : o.layout) = n;
    } else if (a == "--sandbox") {
      o.sandbox = true;
    } else if (a == "--frames") {
      const std::string* v = need(i, a);
      FrameCount n = 0;
      if (!v) return std::nullopt;
      // Frame counts have their own parser, which applies the range as well: 0 and 1000001 are
      // both refused.
      if (!ParseFrameCount(*v, 1, kMaxFrames, n)) {
        error = "--frames needs a frame count from 1 to " + std::to_string(kMaxFrames) + ", got '" + *v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--dt") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // The number is stored before its range is tested; a bad one is lost with `o` when nullopt
      // is returned.
      if (!ParseSeconds(*v, o.dt) || o.dt <= 0.0f || o.dt > 1.0f) {
        error = "--dt needs seconds per frame in (0, 1], got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, o.seed)) {
        error = "--seed needs a non-negative integer, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--screen") {
      const std::string* w = need(i, a);
      if (!w) return std::nullopt;
      // The second call takes the argument after the width, so "--screen 1080" at the end of the
      // line reports a missing value.
      const std::string* h = need(i, a);
      if (!h) return std::nullopt;
      if (!ParseInteger(*w, o.screenWidth) || !ParseInteger(*h, o.screenHeight) || o.screenWidth < 16 ||
          o.screenHeight < 16 || o.screenWidth > 16384 || o.screenHeight > 16384) {
        error = "--screen needs a width and a height in pixels (16..16384)";
        return std::nullopt;
      }
      // Lets later code tell a size typed by the user from the default, even when the two are
      // equal.
      o.screenGiven = true;
    } else if (a == "--input" || a == "--prefs" || a == "--trace" || a == "--record" || a == "--screenshot" ||
               a == "--fingerprint" || a == "--check-fingerprint" || a == "--png") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // An empty string in these fields means the flag was not given, so an empty name would
      // otherwise pass unnoticed.
      if (v->empty()) {
        error = a + " needs a file name";
        return std::nullopt;
      }
      (a == "--input"               ? o.inputFile
       : a == "--prefs"             ? o.prefsFile
       : a == "--trace"             ? o.traceFile
       : a == "--record"            ? o.recordFile
       : a == "--fingerprint"       ? o.fingerprintFile
       : a == "--check-fingerprint" ? o.checkFingerprintFile
       : a == "--png"               ? o.pngFile
                                    : o.screenshotFile) = *v;
    } else {
      // main looks for "unknown argument" at the very start of the message to decide whether to
      // print the usage text; keep the two in step.
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  // Counts the choices as 0 or 1 each. "--scene 0" counts too, because has_value() looks at
  // presence and not at the number.
  if ((o.scene.has_value() + o.level.has_value() + o.sandbox) > 1) {
    error = "--scene, --level and --sandbox each choose the first scene: give one of them";
    return std::nullopt;
  }
  if (o.watch && (o.headless || !o.screenshotFile.empty())) {
    error = "--watch needs the window (not --headless or --screenshot)";
    return std::nullopt;
  }
  // Unlike WantsWindow, this does not let a screenshot outweigh --headless: the three flags
  // together are refused.
  if (o.frameTimes && o.headless) {
    error = "--frame-times needs the window or --screenshot (not --headless)";
    return std::nullopt;
  }
  if (!o.fingerprintFile.empty() && !o.checkFingerprintFile.empty()) {
    error = "--fingerprint and --check-fingerprint cannot be given together";
    return std::nullopt;
  }
  // Only RunLayout draws this picture, and main calls it only when a layout index is set; without
  // this check the flag would be ignored silently.
  if (!o.pngFile.empty() && !o.layout) {
    error = "--png needs --layout N";
    return std::nullopt;
  }
  return o;
}

}  // namespace tether::app
