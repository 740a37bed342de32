/*
 * Matches a clip event's function name against each component's registered operations and calls
 * the hits in turn, passing the payload field that fits the argument kind the operation declares.
 * The caller owns the set of names already reported, so a miss stays quiet for as long as that set
 * is kept.
 */
#include "platform/animation/clip_event_dispatch.h"

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace platform {

int SendClipEvent(GameObject& target, const ClipEvent& event, std::set<std::string>& warned) {
  // Operations may add or destroy components: walk a snapshot of handles.
  std::vector<Ref<Component>> components;
  for (const auto& c : target.Components()) components.emplace_back(c.get());
  // The handle turns null when the object goes, which the plain reference cannot show.
  Ref<GameObject> alive(&target);
  int received = 0;
  for (const Ref<Component>& ref : components) {
    if (!alive) return received;  // destroyed on the spot by a receiver
    Component* c = ref.Get();
    if (!c || !c->IsAlive()) continue;
    const TypeInfo* info = TypeRegistry::Global().Of(*c);
    const OperationInfo* op = info ? info->FindOperation(event.function) : nullptr;
    if (!op || !op->call) continue;
    CallArgument arg;
    switch (op->arg) {
      case ArgKind::None:
        break;
      case ArgKind::String:
        arg = event.stringParameter;
        break;
      case ArgKind::Float:
        arg = event.floatParameter;
        break;
      case ArgKind::Int:
        arg = event.intParameter;
        break;
      case ArgKind::Bool:
        // The int doubles as the flag: 0 gives false, 2 or -1 gives true.
        arg = event.intParameter != 0;
        break;
    }
    op->call(*c, arg);
    ++received;
  }
  // The alive test comes before the insert and the message, which reads the target's name.
  if (received == 0 && alive && warned.insert(event.function).second)
    Log::Error("animation event '" + event.function + "' on '" + target.Name() + "' has no receiver");
  return received;
}

}  // namespace platform
