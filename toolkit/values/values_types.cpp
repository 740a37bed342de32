/*
 * Adds the preference-backed and shared value assets and their components to the global registry
 * by name.
 */
#include "toolkit/values/values_types.h"

#include "platform/core/type_registry.h"
#include "toolkit/values/p_values.h"
#include "toolkit/values/progress_through_so.h"
#include "toolkit/values/shared_value.h"
#include "toolkit/values/textbox_output.h"

namespace toolkit::values {

void RegisterTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  auto& r = platform::TypeRegistry::Global();
  // Abstract bases first, so the concrete types inherit their fields.
  r.Add<PIntAbc>("PIntAbc");
  r.Add<PFloatAbc>("PFloatAbc");
  r.Add<PStrAbc>("PStrAbc");
  r.Add<PInt>("PInt");
  r.Add<PFloat>("PFloat");
  r.Add<PStr>("PStr");
  // The shared types list defaultValue through ReflectBase themselves, so they need no base
  // registered before them.
  r.Add<SharedInt>("SharedInt");
  r.Add<SharedFloat>("SharedFloat");
  r.Add<TextboxOutput>("TextboxOutput");
  // Also abstract, as OnChange is pure virtual: it stands here as a base, not a usable component.
  r.Add<ProgressThroughSO>("ProgressThroughSO");
}

}  // namespace toolkit::values
