/*
 * Binds the window classes to string names in the global type registry, in one guarded pass that
 * runs its prerequisites first.
 */
#include "toolkit/windows/windows_types.h"

#include "platform/core/type_registry.h"
#include "platform/ui/ui_types.h"
#include "toolkit/timing/timing_types.h"
#include "toolkit/windows/button_action.h"
#include "toolkit/windows/canvas_safe_area.h"
#include "toolkit/windows/window_controller.h"
#include "toolkit/windows/window_spawner.h"
#include "toolkit/windows/window_widget_base.h"
#include "toolkit/windows/windows_manager.h"

namespace toolkit::windows {

void RegisterTypes() {
  // The function's own address is the guard's key, so a repeat call leaves here before adding
  // anything twice.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  platform::RegisterUiTypes();
  timing::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<WindowController>("WindowController");  // before its subclasses: they inherit its fields
  r.Add<SimpleWindow>("SimpleWindow");
  // Derives directly from Component, so the base-first rule above does not fix its position.
  r.Add<WindowsManager>("WindowsManager");
  r.Add<WindowSpawner>("WindowSpawner");
  r.Add<WindowWidgetBase>("WindowWidgetBase");
  r.Add<ButtonAction>("ButtonAction");
  r.Add<CanvasSafeArea>("CanvasSafeArea");
}

}  // namespace toolkit::windows
