/*
 * Enters the UI component classes in the global type registry, under the names by which content
 * refers to them. A guard at the top lets the first call do the work and makes a later one return
 * at once. The order of the entries matters where one class takes over the fields of another.
 */
#include "platform/ui/ui_types.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace platform {

void RegisterUiTypes() {
  // The function's own address is the key for the first-call check, so a second call does not add
  // the same names again.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterUiTypes)) return;
  TypeRegistry& r = TypeRegistry::Global();
  r.Add<RectTransform>("RectTransform");
  r.Add<Canvas>("Canvas");
  r.Add<CanvasScaler>("CanvasScaler");
  r.Add<CanvasGroup>("CanvasGroup");
  r.Add<Graphic>("Graphic");  // before its subclasses: they inherit its fields
  r.Add<Image>("Image");
  r.Add<Text>("Text");
  r.Add<Button>("Button");
  r.Add<AspectRatioFitter>("AspectRatioFitter");
  r.Add<EventSystem>("EventSystem");
  r.Add<Sprite>("Sprite");
  r.Add<LayoutGroup>("LayoutGroup");  // before its subclasses: they inherit its fields
  r.Add<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
  r.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.Add<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Add<GridLayoutGroup>("GridLayoutGroup");
}

}  // namespace platform
