#pragma once
// A level-data field that a subsystem keeps a copy of (physics mirrors collider shapes and body settings into
// Bullet). Writing a different value bumps one process-wide count, so the mirror can tell in O(1) that no
// such field changed and skip comparing every one of them before each query.
#include <cstdint>

#include "platform/core/field_codec.h"

namespace platform {

namespace detail {
inline uint64_t g_mirroredWrites = 0;
}  // namespace detail

// How many mirrored writes changed a value so far; also bumped by setters of mirrored state (layers, meshes).
inline uint64_t MirroredWrites() {
  return detail::g_mirroredWrites;
}
inline void NoteMirroredWrite() {
  ++detail::g_mirroredWrites;
}

template <class T>
class Mirrored {
 public:
  Mirrored() = default;
  Mirrored(const T& value) : value_(value) {}  // NOLINT(google-explicit-constructor): reads as a plain field
  Mirrored(const Mirrored&) = default;
  Mirrored& operator=(const Mirrored& other) { return *this = other.value_; }
  Mirrored& operator=(const T& value) {
    if (!(value_ == value)) {
      value_ = value;
      NoteMirroredWrite();
    }
    return *this;
  }
  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
  const T& Get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

template <class T>
struct FieldCodec<Mirrored<T>> {
  static bool Read(const nlohmann::json& j, Mirrored<T>& out, ReadContext& ctx) {
    T value = out.Get();
    if (!FieldCodec<T>::Read(j, value, ctx)) return false;
    out = value;
    return true;
  }
  static void Remap(Mirrored<T>&, const RemapContext&) {}
};

}  // namespace platform
