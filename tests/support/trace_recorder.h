#pragma once
// Collects the trace records raised while it lives, for assertions on game events.
#include <string>
#include <vector>

#include "platform/core/trace.h"

namespace tether::testing {

class TraceRecorder {
 public:
  TraceRecorder()
      : sink_(platform::Trace::AddSink([this](const platform::TraceRecord& r) { records.push_back(r); })) {}
  ~TraceRecorder() { platform::Trace::RemoveSink(sink_); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  // "Event field=value ..." per record (text and integer fields), for events whose name starts with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix = "") const {
    std::vector<std::string> out;
    for (auto& r : records) {
      if (r.event.rfind(prefix, 0) != 0) continue;
      std::string line = r.event;
      for (auto& [k, v] : r.fields) {
        line += " " + k + "=";
        if (auto* s = std::get_if<std::string>(&v)) line += *s;
        if (auto* i = std::get_if<int>(&v)) line += std::to_string(*i);
      }
      out.push_back(line);
    }
    return out;
  }
  std::vector<platform::TraceRecord> Events(const std::string& name) const {
    std::vector<platform::TraceRecord> out;
    for (auto& r : records)
      if (r.event == name) out.push_back(r);
    return out;
  }
  std::vector<const platform::TraceRecord*> Named(const std::string& name) const {
    std::vector<const platform::TraceRecord*> out;
    for (auto& r : records)
      if (r.event == name) out.push_back(&r);
    return out;
  }
  void Clear() { records.clear(); }

  std::vector<platform::TraceRecord> records;

 private:
  int sink_;
};

}  // namespace tether::testing
