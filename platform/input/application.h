#pragma once
// Game code's way to end the run. The request is the input system's quit flag, which the runner and the
// desktop loop read after every frame: the frame that asked finishes, then the run ends with exit code 0.
#include "platform/input/input.h"

namespace platform {

class Application {
 public:
  static void Quit() { Input::System().RequestQuit(); }
  static bool IsQuitRequested() { return Input::QuitRequested(); }
};

}  // namespace platform
