#pragma once
// Test helpers: a component that runs code in a frame's Update / LateUpdate, and a log search.
#include <functional>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace platform::testing {

class FrameProbe : public Component {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

inline int CountLogLines(std::string_view fragment) {
  int n = 0;
  for (const auto& line : Log::Lines())
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace platform::testing
