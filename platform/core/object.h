#pragma once
// Base of everything a weak handle can point at: game objects, transforms, components, assets.
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

class Object;

namespace detail {
// Shared by an object and every handle to it; outlives the object while handles remain. Not atomic:
// everything runs on the main thread.
struct LifeBlock {
  Object* object;
  uint32_t refs;
};

class LifeRef {
 public:
  LifeRef() = default;
  explicit LifeRef(LifeBlock* b) : block_(b) {
    if (block_) ++block_->refs;
  }
  LifeRef(const LifeRef& o) : LifeRef(o.block_) {}
  LifeRef(LifeRef&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
  LifeRef& operator=(LifeRef o) noexcept {
    std::swap(block_, o.block_);
    return *this;
  }
  ~LifeRef() { Release(); }
  bool Alive() const { return block_ && block_->object; }
  Object* Get() const { return block_ ? block_->object : nullptr; }
  LifeBlock* Block() const { return block_; }

 private:
  void Release() {
    if (block_ && --block_->refs == 0) delete block_;
    block_ = nullptr;
  }
  LifeBlock* block_ = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  // Creation order over the whole run; stable sort key for queries and callbacks.
  uint64_t InstanceId() const { return id_; }
  // False from the moment destruction hooks start for this object.
  bool IsAlive() const { return life_.Alive() && !dying_; }

  detail::LifeBlock* LifeBlockOf() const { return life_.Block(); }

 protected:
  // Makes every handle to this object read as none, before the memory goes.
  void KillHandles();

 private:
  friend class Engine;
  std::string name_;
  uint64_t id_;
  detail::LifeRef life_;

 protected:
  // Last, so that a derived class's small flags share the cache line of the vtable pointer (see Component).
  bool dying_ = false;
};

// Weak handle: reads as none once the target is destroyed. T may be a class or an interface that the
// object implements.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
      : life_(o.Life()), ptr_(o.Life().Alive() ? static_cast<T*>(o.Raw()) : nullptr) {}

  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (!p) {
      life_ = detail::LifeRef();
      return;
    }
    const Object* obj;
    if constexpr (std::is_base_of_v<Object, T>) {
      obj = p;
    } else {
      obj = dynamic_cast<const Object*>(p);
    }
    life_ = detail::LifeRef(obj ? obj->LifeBlockOf() : nullptr);
    if (!obj) ptr_ = nullptr;
  }

  T* Get() const { return life_.Alive() ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  const detail::LifeRef& Life() const { return life_; }
  T* Raw() const { return ptr_; }

 private:
  detail::LifeRef life_;
  T* ptr_ = nullptr;
};

}  // namespace platform
