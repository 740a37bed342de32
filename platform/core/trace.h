#pragma once
// Game events for the headless runner's trace ("--trace"): one record per event with named values.
// Recording costs nothing when no sink is installed.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

// A value that is already JSON text (an array or object), written into the trace as it stands.
struct TraceJson {
  std::string text;
};

using TraceValue = std::variant<bool, int, float, std::string, Vector3, TraceJson>;

struct TraceRecord {
  std::string event;
  std::vector<std::pair<std::string, TraceValue>> fields;
};

class Trace {
 public:
  static bool Enabled();
  static void Emit(std::string_view event,
                   std::initializer_list<std::pair<std::string_view, TraceValue>> fields = {});
  static void Emit(const TraceRecord& record);

  using Sink = std::function<void(const TraceRecord&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

}  // namespace platform
