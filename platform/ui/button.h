#pragma once
// A clickable UI element. A click is a press (touch began or left mouse down) and a release over this
// button, while it is interactable, active and enabled and every canvas group above allows interaction.
// The pointer hits graphics, not buttons: the topmost raycast-target graphic under the pointer routes to the
// nearest Button at or above it in the hierarchy. Clicks run in FramePhase::UiEvents (after Update).
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {

class Button : public Component {
 public:
  bool interactable = true;
  // Designer-wired calls, then code listeners: button.onClick.AddListener([] { ... }).
  EventList<> onClick;

  static void Reflect(TypeBuilder<Button>& t);
  void Awake() override;

  // Interactable, active and enabled, and allowed by the canvas groups above.
  bool IsInteractable() const;
  void SetInteractable(bool on) { interactable = on; }
  // Fires onClick as a pointer click would; false (nothing fired) when not interactable.
  bool Click();
};

}  // namespace platform
