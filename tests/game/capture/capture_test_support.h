#pragma once
// Small helpers shared by the capture tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "tests/support/trace_recorder.h"

namespace game::capture::testing {

// Runs a callback in its Update: drives code that reads the frame time from inside a frame.
class FrameDriver : public platform::Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// Collects trace records for the life of the recorder.
class TraceRecorder : public tether::testing::TraceRecorder {
 public:
  template <class T>
  static const T* Field(const platform::TraceRecord& r, const std::string& name) {
    for (auto& f : r.fields)
      if (f.first == name) return std::get_if<T>(&f.second);
    return nullptr;
  }
};

// Keeps the log quiet for a test and clears it.
struct QuietLog {
  QuietLog() {
    platform::Log::SetEcho(false);
    platform::Log::Clear();
  }
  ~QuietLog() { platform::Log::SetEcho(true); }
};

}  // namespace game::capture::testing
