#pragma once
// An InputSource that plays a fixed list of events at given frames (tests and replays).
#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/input/input_source.h"

namespace platform {

class ScriptedInputSource : public InputSource {
 public:
  // Adds an event for frame `frame` (engine frame count; 1 is the first Tick). Same-frame events keep order.
  ScriptedInputSource& At(uint64_t frame, const InputEvent& event);
  void Poll(uint64_t frame, InputSystem& input) override;
  void Clear() { events_.clear(); }
  // The last frame that has events, 0 when empty.
  uint64_t LastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

 private:
  std::map<uint64_t, std::vector<InputEvent>> events_;
};

}  // namespace platform
