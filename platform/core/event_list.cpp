/*
 * Loads designer-wired calls from JSON, resolves their targets late and runs them.
 * ReadPersistentCalls makes one entry per array element and queues a lookup for each non-null
 * target; that lookup finds the component and operation and reads the constant. InvokePersistent
 * then hands each resolved call its constant or the list's runtime argument, and
 * RemapPersistentCalls swaps targets for their mapped counterparts.
 */
#include "platform/core/event_list.h"

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace platform::detail {

using json = nlohmann::json;

void InvokePersistent(const std::vector<PersistentCall>& calls, const CallArgument& runtime) {
  // A call may destroy its own list's owner: walk a copy.
  std::vector<PersistentCall> copy = calls;
  for (auto& c : copy) {
    Component* target = c.target.Get();
    // An entry whose target is null or was never resolved is skipped, and the calls after it still
    // run.
    if (!target || !c.operation) continue;
    c.operation->call(*target, c.useRuntimeArgument ? runtime : c.constant);
  }
}

namespace {
// Int takes only JSON integers, so 3.0 is refused, while Float accepts 3 as well as 3.5. On a
// mismatch out keeps its old value.
bool ReadConstant(const json& j, ArgKind kind, CallArgument& out, ReadContext& ctx) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::String:
      if (!j.is_string()) break;
      out = j.get<std::string>();
      return true;
    case ArgKind::Bool:
      if (!j.is_boolean()) break;
      out = j.get<bool>();
      return true;
    case ArgKind::Int:
      if (!j.is_number_integer()) break;
      out = j.get<int>();
      return true;
    case ArgKind::Float:
      if (!j.is_number()) break;
      out = j.get<float>();
      return true;
  }
  ctx.Error("argument has the wrong type for the operation");
  return false;
}
}  // namespace

bool ReadPersistentCalls(const json& j, std::vector<PersistentCall>& out, ReadContext& ctx) {
  out.clear();
  if (j.is_null()) return true;
  if (!j.is_array()) {
    ctx.Error("expected an array of calls");
    return false;
  }
  // Sized once, before the loop, because the queued lookups hold pointers to these entries.
  // Resizing out before they have run would leave the pointers dangling.
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const json& c = j[i];
    if (!c.is_object() || !c.contains("target") || !c.contains("operation") || !c["operation"].is_string()) {
      ctx.Error("a call needs \"target\" and \"operation\"");
      return false;
    }
    std::string target;
    bool isNull = false;
    if (!ReadReferenceText(c["target"], target, isNull, ctx)) return false;
    std::string op = c["operation"].get<std::string>();
    std::string component =
        c.contains("component") && c["component"].is_string() ? c["component"].get<std::string>() : "";
    bool dynamic = c.contains("dynamic") && c["dynamic"].is_boolean() && c["dynamic"].get<bool>();
    json argument = c.contains("argument") ? c["argument"] : json();
    PersistentCall* call = &out[i];
    call->useRuntimeArgument = dynamic;
    // The entry stays in the list without a target, so entries keep the positions they have in the
    // JSON.
    if (isNull) continue;
    ctx.DeferReference(target, [call, op, component, argument, dynamic](GameObject& go) -> std::string {
      auto& registry = TypeRegistry::Global();
      const TypeInfo* wanted = component.empty() ? nullptr : registry.Find(component);
      if (!component.empty() && !wanted) return "unknown component type '" + component + "'";
      for (auto& comp : go.Components()) {
        const TypeInfo* info = registry.Of(*comp);
        // With no component name given, the first component that has the operation wins.
        if (!info || (wanted && !info->IsA(*wanted))) continue;
        const OperationInfo* o = info->FindOperation(op);
        if (!o) continue;
        call->target.Reset(comp.get());
        call->operation = o;
        // A constant in the content is ignored when the call is dynamic or the operation takes no
        // argument.
        if (!dynamic && o->arg != ArgKind::None) {
          ReadContext local;
          if (!ReadConstant(argument, o->arg, call->constant, local))
            return "argument has the wrong type for '" + op + "'";
        }
        return "";
      }
      return "object '" + go.Name() + "' has no operation '" + op + "'";
    });
  }
  return true;
}

void RemapPersistentCalls(std::vector<PersistentCall>& calls, const RemapContext& ctx) {
  for (auto& c : calls) {
    Component* t = c.target.Get();
    if (!t) continue;
    if (Object* mapped = ctx.Map(t); mapped != t) c.target.Reset(static_cast<Component*>(mapped));
  }
}

}  // namespace platform::detail
