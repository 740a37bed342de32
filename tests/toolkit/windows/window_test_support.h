/*
 * Builds the JSON of a window from a few settings, reads it with the real content reader and
 * stores the result in the engine's resource cache, where the windows manager finds it by path. An
 * engine must be running, and RegisterTestTypes must have been called before a template names one
 * of the window types.
 */
#pragma once
// Window templates made from text for window tests, and a window that counts its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/trace.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/resources.h"
#include "tests/support/trace_recorder.h"
#include "toolkit/windows/window_controller.h"
#include "toolkit/windows/windows_types.h"

namespace toolkit::windows::testing {

// Registers `json` (one root object) as the resource `path`, as if it were content/resources/<path>.json.
inline platform::GameObject* AddTemplate(const std::string& path, const std::string& json) {
  auto r = platform::ContentReader::ReadText(json, path, nullptr, true);
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  // The expectation above does not stop the test, so a failed read ends here with null.
  if (!r.ok || r.roots.empty()) return nullptr;
  // Assignment replaces a template already stored at this path, which lets a test override a
  // shipped one.
  platform::Engine::Get().Service<platform::ResourceCache>().templates[path] = r.roots.front();
  return r.roots.front();
}

// The type and transitions are inserted as quoted names; anchoredPosition and children are
// inserted as raw JSON and must be valid on their own.
struct WindowSetup {
  std::string type = "SimpleWindow";
  float animationTime = 0.5f;
  std::string transition1 = "None";
  std::string transition2 = "None";
  float alpha = 1;
  std::string anchoredPosition = "[0, 0]";
  std::string children = "[]";
};

// A 400 x 300 panel.
inline std::string WindowJson(const std::string& name, const WindowSetup& s) {
  return R"({"objects": [{"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 300], "anchoredPosition": )" +
         s.anchoredPosition + R"(},
      {"type": "CanvasGroup", "alpha": )" +
         std::to_string(s.alpha) + R"(},
      {"type": ")" +
         s.type + R"(", "animationTime": )" + std::to_string(s.animationTime) + R"(, "transitionType1": ")" +
         s.transition1 + R"(", "transitionType2": ")" + s.transition2 + R"("}],
      "children": )" +
         s.children + "}]}";
}

inline platform::GameObject* AddWindowTemplate(const std::string& name, const WindowSetup& setup = {}) {
  return AddTemplate("Windows/" + name, WindowJson(name, setup));
}

class CountingWindow : public WindowController {
 public:
  int opens = 0;
  int updates = 0;
  static void Reflect(platform::TypeBuilder<CountingWindow>& t) { t.Base<WindowController>(); }
  void OpenWindow() override {
    ++opens;
    // Forwards after counting, so the window still opens as usual; UpdateView just counts.
    WindowController::OpenWindow();
  }
  void UpdateView() override { ++updates; }
};

inline void RegisterTestTypes() {
  toolkit::windows::RegisterTypes();
  platform::TypeRegistry::Global().Add<CountingWindow>("CountingWindow");
}

// Collects trace records for as long as it lives.
using TraceRecorder = tether::testing::TraceRecorder;

}  // namespace toolkit::windows::testing
