/*
 * Queues the events stored under exactly the polled frame; polling removes nothing, and events for
 * a frame that is not polled are skipped.
 */
#include "platform/input/scripted_input_source.h"

#include "platform/input/input_system.h"

namespace platform {

ScriptedInputSource& ScriptedInputSource::At(uint64_t frame, const InputEvent& event) {
  events_[frame].push_back(event);
  return *this;
}

void ScriptedInputSource::Poll(uint64_t frame, InputSystem& input) {
  auto it = events_.find(frame);
  if (it == events_.end()) return;
  for (const InputEvent& e : it->second) input.Enqueue(e);
}

}  // namespace platform
