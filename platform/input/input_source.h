#pragma once
// Something that feeds events frame by frame: a replay, a scripted test, the desktop event pump.
#include <cstdint>

namespace platform {

class InputSystem;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of each Input phase, before the queued events are applied; `frame` is the engine's
  // frame count of the frame being read (1 for the first Tick). Events enqueued here apply this frame.
  virtual void Poll(uint64_t frame, InputSystem& input) = 0;
};

}  // namespace platform
