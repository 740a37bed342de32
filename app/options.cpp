#include "app/options.h"

#include <charconv>
#include <cmath>

namespace tether::app {

namespace {
template <class T>
bool ParseInteger(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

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

const char* Usage() {
  return "usage: tether [--headless] [--demo] [--scene N] [--frames N] [--dt SECONDS] [--input FILE]\n"
         "              [--prefs FILE] [--trace FILE|-] [--seed N] [--screen W H] [--record FILE]\n"
         "              [--screenshot FILE]\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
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
    } else if (a == "--frames") {
      const std::string* v = need(i, a);
      long n = 0;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, n) || n < 0) {
        error = "--frames needs a frame count (0 or more), got '" + *v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--dt") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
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
      const std::string* h = need(i, a);
      if (!h) return std::nullopt;
      if (!ParseInteger(*w, o.screenWidth) || !ParseInteger(*h, o.screenHeight) || o.screenWidth < 16 ||
          o.screenHeight < 16 || o.screenWidth > 16384 || o.screenHeight > 16384) {
        error = "--screen needs a width and a height in pixels (16..16384)";
        return std::nullopt;
      }
      o.screenGiven = true;
    } else if (a == "--input" || a == "--prefs" || a == "--trace" || a == "--record" || a == "--screenshot") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = a + " needs a file name";
        return std::nullopt;
      }
      (a == "--input"    ? o.inputFile
       : a == "--prefs"  ? o.prefsFile
       : a == "--trace"  ? o.traceFile
       : a == "--record" ? o.recordFile
                         : o.screenshotFile) = *v;
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace tether::app
