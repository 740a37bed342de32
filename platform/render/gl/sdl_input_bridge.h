#pragma once
// Turns SDL events into input events: positions go from SDL's window points (y down) to logical screen
// pixels with the origin at the bottom left; touch-screen fingers get ids from 1 (0 is the mouse's touch).
#include <unordered_map>

#include "platform/input/key_code.h"

union SDL_Event;

namespace platform {

class InputSystem;

class SdlInputBridge {
 public:
  // Window size in SDL points, and logical screen pixels per point.
  void SetMapping(int windowWidth, int windowHeight, float screenPerPointX, float screenPerPointY);
  // Feeds one event; returns true when it asked to quit.
  bool Translate(const SDL_Event& event, InputSystem& input);
  static KeyCode MapKey(int sdlKeycode);

 private:
  float MapX(float x) const { return (x + 0.5f) * sx_; }
  float MapY(float y) const { return (static_cast<float>(windowHeight_) - y - 0.5f) * sy_; }
  int FingerId(long long sdlFinger, bool create);

  int windowWidth_ = 1, windowHeight_ = 1;
  float sx_ = 1, sy_ = 1;
  std::unordered_map<long long, int> fingers_;
};

}  // namespace platform
