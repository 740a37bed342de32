#pragma once
// The one type for frame numbers and frame counts in the runner: options, replays, the run and its summary.
#include <charconv>
#include <cstdint>
#include <string_view>

namespace tether::app {

using FrameCount = std::int64_t;

// About 4.6 hours at 60 frames a second: a run, and anything a replay asks for, stays within it.
inline constexpr FrameCount kMaxFrames = 1'000'000;
// Frames run after a replay's last event so that what it set off (a throw, an explosion) can finish.
inline constexpr FrameCount kSettleFrames = 120;

// A whole decimal number in [min, max]; no sign, spaces or suffix.
inline bool ParseFrameCount(std::string_view text, FrameCount min, FrameCount max, FrameCount& out) {
  FrameCount v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty() || text[0] == '-' || v < min ||
      v > max)
    return false;
  out = v;
  return true;
}

}  // namespace tether::app
