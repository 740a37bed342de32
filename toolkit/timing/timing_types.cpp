/*
 * Adds the host component and the two ease assets to the global type registry by name.
 */
#include "toolkit/timing/timing_types.h"

#include "platform/core/type_registry.h"
#include "toolkit/timing/ease_base.h"
#include "toolkit/timing/ease_description.h"
#include "toolkit/timing/temp_behaviour.h"

namespace toolkit::timing {

void RegisterTypes() {
  // FirstRegistration gets this function's own address; when it answers false, nothing is added
  // again.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  auto& r = platform::TypeRegistry::Global();
  r.Add<TempBehaviour>("TempBehaviour");
  r.Add<EaseDescription>("EaseDescription");
  r.Add<EaseBase>("EaseBase");
}

}  // namespace toolkit::timing
