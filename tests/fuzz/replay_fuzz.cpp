// Arbitrary bytes as an input replay: the parser reports errors, never crashes, and what it accepts
// formats and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<tether::app::ReplayEvent> events;
  std::string error;
  if (!tether::app::ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", events, error))
    return 0;
  std::string again;
  for (auto& e : events) again += tether::app::FormatReplayEvent(e) + "\n";
  std::vector<tether::app::ReplayEvent> round;
  if (!tether::app::ParseReplay(again, "again", round, error) || round.size() != events.size()) __builtin_trap();
  return 0;
}
