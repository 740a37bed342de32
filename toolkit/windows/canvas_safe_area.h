#pragma once
// Keeps a panel's anchors on the display's safe area (away from notches and rounded corners). Sits on the
// object that carries the Canvas.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/math/rect.h"

namespace platform {
class Canvas;
class RectTransform;
}  // namespace platform

namespace toolkit::windows {

class CanvasSafeArea : public platform::Component {
 public:
  platform::Ref<platform::RectTransform> SafeAreaRect;
  // Pixels, origin bottom-left.
  platform::Rect lastSafeArea;
  // Found on the same object at creation.
  platform::Ref<platform::Canvas> canvas;

  static void Reflect(platform::TypeBuilder<CanvasSafeArea>& t);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Apply();
};

}  // namespace toolkit::windows
