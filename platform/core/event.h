#pragma once
// Code events: raised synchronously in subscription order over a snapshot of the subscribers. The same
// handler may be subscribed twice; Remove takes out one occurrence; a handler whose owner object was
// destroyed is skipped (and dropped).
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/object.h"

namespace platform {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Member handler: identified by (object, method) for removal; skipped once the object is gone.
  template <class C>
  void Add(C* owner, void (C::*method)(Args...)) {
    Entry e;
    e.key = KeyOf(owner, method);
    e.fn = [owner, method](Args... a) { (owner->*method)(a...); };
    e.owner = LifeOf(owner);
    e.hasOwner = true;
    entries_.push_back(std::move(e));
  }
  template <class C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    Key k = KeyOf(owner, method);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == 0 && it->key == k) {
        entries_.erase(it);
        return;
      }
  }
  // Free handler, optionally tied to an owner's lifetime. Returns an id for Remove(id).
  int Add(Handler fn, const Object* owner = nullptr) {
    Entry e;
    const int id = ++nextId_;
    e.id = id;
    e.fn = std::move(fn);
    if (owner) {
      e.owner = detail::LifeRef(owner->LifeBlockOf());
      e.hasOwner = true;
    }
    entries_.push_back(std::move(e));
    return id;
  }
  void Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  void Invoke(Args... args) {
    if (entries_.empty()) return;
    std::vector<Entry> snapshot = entries_;
    for (auto& e : snapshot) {
      if (e.hasOwner && !e.owner.Alive()) continue;
      e.fn(args...);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.hasOwner && !e.owner.Alive(); });
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  using Key = std::array<unsigned char, 8 + 16>;
  template <class C, class M>
  static Key KeyOf(C* owner, M method) {
    static_assert(sizeof(M) <= 16);
    Key k{};
    const void* p = owner;
    std::memcpy(k.data(), &p, sizeof(p));
    std::memcpy(k.data() + 8, &method, sizeof(M));
    return k;
  }
  template <class C>
  static detail::LifeRef LifeOf(C* owner) {
    const Object* o;
    if constexpr (std::is_base_of_v<Object, C>) {
      o = owner;
    } else {
      o = dynamic_cast<const Object*>(owner);
    }
    return detail::LifeRef(o ? o->LifeBlockOf() : nullptr);
  }
  struct Entry {
    int id = 0;
    Key key{};
    Handler fn;
    detail::LifeRef owner;
    bool hasOwner = false;
  };
  std::vector<Entry> entries_;
  int nextId_ = 0;
};

}  // namespace platform
