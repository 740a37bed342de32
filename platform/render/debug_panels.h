#pragma once
// The developers' overlay: game code adds panels drawn with a few immediate-mode widgets, and the desktop
// build draws them with Dear ImGui over the game. Headless runs have no drawer, so panels cost nothing
// there; tests draw them with a fake DebugUi to press their buttons.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class DebugUi {
 public:
  virtual ~DebugUi() = default;
  // A window of its own; false when it is collapsed, and then nothing else of the panel is drawn.
  virtual bool Begin(std::string_view title) = 0;
  virtual void End() = 0;
  virtual void Text(std::string_view text) = 0;
  // True in the frame the button is clicked.
  virtual bool Button(std::string_view label) = 0;
  virtual bool Checkbox(std::string_view label, bool& value) = 0;
  virtual bool SliderFloat(std::string_view label, float& value, float min, float max) = 0;
  virtual void SameLine() = 0;
  virtual void Separator() = 0;
};

class DebugPanels {
 public:
  using Draw = std::function<void(DebugUi&)>;
  // The panel goes away with its owner (or on Remove). Returns an id for Remove.
  static int Add(Object* owner, Draw draw);
  static void Remove(int id);
  static bool Empty();
  // Draws every live panel in the order they were added. Panels may add or remove panels while drawn.
  static void DrawAll(DebugUi& ui);
};

}  // namespace platform
