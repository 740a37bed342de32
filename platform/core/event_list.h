#pragma once
// Designer-wired event lists: calls configured in content (target component, operation, a constant argument
// or the list's own runtime argument) followed by listeners added in code, invoked in that order.
// RemoveAllListeners() removes the code listeners only.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/type_registry.h"

namespace platform {

class Component;

struct PersistentCall {
  Ref<Component> target;
  const OperationInfo* operation = nullptr;
  CallArgument constant;  // used when !useRuntimeArgument
  bool useRuntimeArgument = false;
};

namespace detail {
void InvokePersistent(const std::vector<PersistentCall>& calls, const CallArgument& runtime);
bool ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& out, ReadContext& ctx);
void RemapPersistentCalls(std::vector<PersistentCall>& calls, const RemapContext& ctx);
template <class A>
CallArgument ToArgument(const A& a) {
  return CallArgument(a);
}
}  // namespace detail

template <class... Args>
class EventList {
  static_assert(sizeof...(Args) <= 1, "a designer-wired list carries at most one argument");

 public:
  EventList() = default;
  // Copies carry the designer-wired calls, never the code listeners.
  EventList(const EventList& o) : calls_(o.calls_) {}
  EventList& operator=(const EventList& o) {
    calls_ = o.calls_;
    return *this;
  }

  int AddListener(std::function<void(Args...)> fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t PersistentCount() const { return calls_.size(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    CallArgument runtime;
    if constexpr (sizeof...(Args) == 1) runtime = detail::ToArgument(args...);
    detail::InvokePersistent(calls_, runtime);
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.second(args...);
  }

  std::vector<PersistentCall>& Calls() { return calls_; }

 private:
  std::vector<PersistentCall> calls_;
  std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
  int nextId_ = 0;
};

template <class... Args>
struct FieldCodec<EventList<Args...>> {
  static bool Read(const nlohmann::json& j, EventList<Args...>& out, ReadContext& ctx) {
    return detail::ReadPersistentCalls(j, out.Calls(), ctx);
  }
  static void Remap(EventList<Args...>& e, const RemapContext& ctx) {
    detail::RemapPersistentCalls(e.Calls(), ctx);
  }
};

}  // namespace platform
