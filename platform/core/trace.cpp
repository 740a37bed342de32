/*
 * Hands each game event to the installed sinks in the order they were added, building a record
 * from loose fields only when there is a sink.
 */
#include "platform/core/trace.h"

namespace platform {

namespace {
std::vector<std::pair<int, Trace::Sink>>& Sinks() {
  static std::vector<std::pair<int, Trace::Sink>> sinks;
  return sinks;
}
int g_nextSink = 1;
}  // namespace

bool Trace::Enabled() {
  return !Sinks().empty();
}

void Trace::Emit(std::string_view event,
                 std::initializer_list<std::pair<std::string_view, TraceValue>> fields) {
  if (Sinks().empty()) return;
  TraceRecord r;
  r.event = std::string(event);
  for (auto& [k, v] : fields) r.fields.emplace_back(std::string(k), v);
  Emit(r);
}

void Trace::Emit(const TraceRecord& record) {
  // Calls go through a copy, so a sink may add or remove sinks while it runs.
  auto sinks = Sinks();
  for (auto& [id, sink] : sinks) sink(record);
}

int Trace::AddSink(Sink sink) {
  // Ids count up from 1 and are not reused after a removal.
  Sinks().emplace_back(g_nextSink, std::move(sink));
  return g_nextSink++;
}

void Trace::RemoveSink(int id) {
  std::erase_if(Sinks(), [id](auto& p) { return p.first == id; });
}

}  // namespace platform
