#pragma once
// Input replays: JSON lines, one input event each, e.g.
//   {"frame":30,"touch":{"id":0,"phase":"began","x":540,"y":600}}
//   {"frame":31,"key":"LeftShift","down":true}
//   {"frame":40,"mouse":{"button":0,"down":true,"x":10,"y":20}}   {"frame":41,"mouse":{"x":12,"y":22}}
//   {"frame":50,"scroll":{"x":0,"y":1}}   {"frame":90,"quit":true}
//   {"frame":12,"dt":0.0171}   (a recorded frame's real delta; frames without one use the runner's --dt)
// Positions are screen pixels with the origin at the bottom left. A frame number is below kMaxFrames.
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_count.h"

namespace tether::app {

struct ReplayEvent {
  enum class Kind { Touch, MouseButton, MouseMove, Scroll, Key, Quit, FrameDelta };
  FrameCount frame = 0;  // 0..kMaxFrames - 1
  Kind kind = Kind::Touch;
  int id = 0;         // finger id or mouse button
  std::string phase;  // touch: began, moved, stationary, ended, cancelled
  float x = 0, y = 0;
  float dt = 0;  // FrameDelta: seconds
  bool down = false;
  std::string key;
};

// Parses a whole replay; on failure returns false with "name:line: message".
bool ParseReplay(std::string_view text, std::string_view name, std::vector<ReplayEvent>& out,
                 std::string& error);
std::string FormatReplayEvent(const ReplayEvent& e);

}  // namespace tether::app
