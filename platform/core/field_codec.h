/*
 * Turns JSON values into typed fields and re-points the object references held by a copied
 * template. The codec is picked at compile time from the field's type, so containers nest: a
 * vector hands each element to that element's codec, and a reflected struct hands each named
 * member to the codec of the member's type. Plain values are stored during Read, while a Ref only
 * registers a lookup that fills the field later. Remap walks the same structure once a tree has
 * been copied, and changes just the references whose target has a copy.
 */
#pragma once
// How a level-data field is read from content and copied into a template copy. Each field type T has a
// FieldCodec<T> with
//   static bool Read(const nlohmann::json&, T&, ReadContext&);   // false after ctx.Error(...)
//   static void Remap(T&, const RemapContext&);                    // re-point references into a copy
// Structs read as JSON objects when they declare `static void Reflect(StructBuilder<S>&)`.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/read_context.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/gradient.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector.h"

namespace platform {

class Asset;

// Maps objects of a copied tree to their copies.
struct RemapContext {
  // Null means that nothing was copied, and Map then returns its argument.
  const std::unordered_map<const Object*, Object*>* map = nullptr;
  Object* Map(const Object* o) const {
    if (!map || !o) return const_cast<Object*>(o);
    auto it = map->find(o);
    // An object with no entry lies outside the copied tree and maps to itself, so references to it
    // survive the copy unchanged.
    return it == map->end() ? const_cast<Object*>(o) : it->second;
  }
};

// Left undefined, so a field whose type has no codec fails to compile. Enable is the slot through
// which enums, asset pointers and reflected structs are selected by a condition.
template <class T, class Enable = void>
struct FieldCodec;

// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type
#define TETHER_DECLARE_CODEC(Type)                                          \
  template <>                                                               \
  struct FieldCodec<Type> {                                                 \
    static bool Read(const nlohmann::json& j, Type& out, ReadContext& ctx); \
    static void Remap(Type&, const RemapContext&) {}                        \
  };
// NOLINTEND(bugprone-macro-parentheses)
TETHER_DECLARE_CODEC(bool)
TETHER_DECLARE_CODEC(int)
TETHER_DECLARE_CODEC(unsigned)
TETHER_DECLARE_CODEC(float)
TETHER_DECLARE_CODEC(double)
TETHER_DECLARE_CODEC(std::string)
TETHER_DECLARE_CODEC(Vector2)
TETHER_DECLARE_CODEC(Vector3)
TETHER_DECLARE_CODEC(Vector4)
TETHER_DECLARE_CODEC(Quaternion)
TETHER_DECLARE_CODEC(Color)
TETHER_DECLARE_CODEC(Rect)
TETHER_DECLARE_CODEC(AnimationCurve)
TETHER_DECLARE_CODEC(Gradient)
#undef TETHER_DECLARE_CODEC

namespace detail {
bool ReadEnumValue(const nlohmann::json& j, int& out, const std::vector<std::string>* names,
                   ReadContext& ctx);
bool ReadReferenceText(const nlohmann::json& j, std::string& out, bool& isNull, ReadContext& ctx);
bool ReadAssetPath(const nlohmann::json& j, std::string& out, bool& isNull, ReadContext& ctx);
// False (with an error) unless `j` is an array.
bool ArraySize(const nlohmann::json& j, size_t& size, ReadContext& ctx);
const nlohmann::json& ArrayItem(const nlohmann::json& j, size_t index);
template <class T>
void ApplyResolved(Ref<T>& out, GameObject& go, std::string& error);
}  // namespace detail

// Enums read as integers, or as names when EnumNames<E> lists them (index = value).
template <class E>
struct EnumNames {
  static const std::vector<std::string>* Get() { return nullptr; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const nlohmann::json& j, E& out, ReadContext& ctx) {
    int v = 0;
    // Reading into a separate int keeps the old value of `out` when the JSON is rejected.
    if (!detail::ReadEnumValue(j, v, EnumNames<E>::Get(), ctx)) return false;
    out = static_cast<E>(v);
    return true;
  }
  static void Remap(E&, const RemapContext&) {}
};

// Weak references to another object of the same file: "path/from/file/root", {"ref": path} or {"id": id}.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
    std::string text;
    bool isNull = false;
    if (!detail::ReadReferenceText(j, text, isNull, ctx)) return false;
    // Cleared before the lookup is registered, so the field reads as none until it is resolved,
    // and stays so for a JSON null.
    out.Reset();
    if (isNull) return true;
    // The closure holds the address of the field, not a copy. The structure that contains it must
    // not move or be destroyed before the lookup has run. An empty returned string means that the
    // target was found.
    ctx.DeferReference(text, [&out](GameObject& go) {
      std::string error;
      detail::ApplyResolved(out, go, error);
      return error;
    });
    return true;
  }
  static void Remap(Ref<T>& r, const RemapContext& ctx) {
    T* t = r.Get();
    // An empty handle, or one whose target is already destroyed, has nothing to map.
    if (!t) return;
    const Object* obj;
    if constexpr (std::is_base_of_v<Object, T>) {
      obj = t;
    } else {
      // T is an interface here, so the Object side has to be found at run time; the map is keyed
      // by Object address.
      obj = dynamic_cast<const Object*>(t);
    }
    Object* mapped = ctx.Map(obj);
    if (mapped == obj) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      // The unchecked cast relies on the map pairing an object with a copy of the same type.
      r.Reset(static_cast<T*>(mapped));
    } else {
      r.Reset(dynamic_cast<T*>(mapped));
    }
  }
};

// Shared assets by path, e.g. "Materials/Red". They live for the run.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static bool Read(const nlohmann::json& j, T*& out, ReadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!detail::ReadAssetPath(j, path, isNull, ctx)) return false;
    // From here on a failure leaves the field null rather than pointing at its earlier asset.
    out = nullptr;
    if (isNull) return true;
    if (!ctx.loadAsset) {
      ctx.Error("assets cannot be loaded here");
      return false;
    }
    Object* o = ctx.loadAsset(path, std::type_index(typeid(T)), ctx);
    if (!o) return false;
    // The loader returns a plain Object, so the real type is checked here; a mismatch makes `out`
    // null before the error is reported.
    out = dynamic_cast<T*>(o);
    if (!out) {
      ctx.Error("asset '" + path + "' has the wrong type");
      return false;
    }
    return true;
  }
  // Original and copy share the same asset, so the pointer is already right.
  static void Remap(T*&, const RemapContext&) {}
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const nlohmann::json& j, std::vector<T>& out, ReadContext& ctx);
  static void Remap(std::vector<T>& v, const RemapContext& ctx) {
    for (auto& e : v) FieldCodec<T>::Remap(e, ctx);
  }
};

// Plain records read field by field.
template <class S>
class StructBuilder {
 public:
  // The member's type is hidden inside the two functions, which lets fields of different types sit
  // in one list.
  struct Entry {
    std::string name;
    std::function<bool(S&, const nlohmann::json&, ReadContext&)> read;
    std::function<void(S&, const RemapContext&)> remap;
  };
  // The closures capture a pointer to member, not the address of a field, so one list of entries
  // serves every instance of S. Returning the builder allows chained calls.
  template <class M>
  StructBuilder& Field(std::string name, M S::*member) {
    entries.push_back({std::move(name),
                       [member](S& s, const nlohmann::json& j, ReadContext& ctx) {
                         return FieldCodec<M>::Read(j, s.*member, ctx);
                       },
                       [member](S& s, const RemapContext& ctx) { FieldCodec<M>::Remap(s.*member, ctx); }});
    return *this;
  }
  std::vector<Entry> entries;
};

namespace detail {
// Satisfied by a type for which `S::Reflect(b)` compiles; this is what routes a struct to the
// codec below.
template <class S>
concept Reflectable = requires(StructBuilder<S>& b) {
  S::Reflect(b);
};
// The callback's result tells whether the value was read. `known` separates its two kinds of
// false: a name that matches no entry, and a matching entry whose value was rejected.
bool ReadStructFields(
    const nlohmann::json& j, ReadContext& ctx,
    const std::function<bool(const std::string&, const nlohmann::json&, bool& known)>& field);
}  // namespace detail

template <class S>
struct FieldCodec<S, std::enable_if_t<detail::Reflectable<S>>> {
  static const std::vector<typename StructBuilder<S>::Entry>& Entries() {
    // Reflect runs once per struct type, on first use, and the list is then shared by all reads
    // and remaps of that type.
    static const auto entries = [] {
      StructBuilder<S> b;
      S::Reflect(b);
      return b.entries;
    }();
    return entries;
  }
  static bool Read(const nlohmann::json& j, S& out, ReadContext& ctx) {
    return detail::ReadStructFields(j, ctx,
                                    [&](const std::string& name, const nlohmann::json& v, bool& known) {
                                      // Entries are searched in the order of registration, so the
                                      // first wins if a name was registered twice.
                                      for (auto& e : Entries())
                                        if (e.name == name) {
                                          known = true;
                                          return e.read(out, v, ctx);
                                        }
                                      known = false;
                                      return false;
                                    });
  }
  static void Remap(S& s, const RemapContext& ctx) {
    for (auto& e : Entries()) e.remap(s, ctx);
  }
};

template <class T>
bool FieldCodec<std::vector<T>>::Read(const nlohmann::json& j, std::vector<T>& out, ReadContext& ctx) {
  size_t n = 0;
  if (!detail::ArraySize(j, n, ctx)) return false;
  // Sized once up front: deferred references keep pointers to the elements.
  out.clear();
  out.resize(n);
  // Stops at the first bad element. If item 2 of 4 fails, items 0 and 1 are filled and item 3
  // keeps its default value.
  for (size_t i = 0; i < n; ++i)
    if (!FieldCodec<T>::Read(detail::ArrayItem(j, i), out[i], ctx)) return false;
  return true;
}

}  // namespace platform

#include "platform/core/component.h"

namespace platform::detail {
// Defined after component.h is included because GetComponent needs the complete Component type. A
// game object and its transform are not in the component list, so they get branches of their own.
// For other types the first matching component is taken; if there is none, the reference ends up
// empty and `error` is set.
template <class T>
void ApplyResolved(Ref<T>& out, GameObject& go, std::string& error) {
  if constexpr (std::is_same_v<T, GameObject>) {
    out.Reset(&go);
  } else if constexpr (std::is_same_v<T, Transform>) {
    out.Reset(&go.transform());
  } else {
    T* c = go.GetComponent<T>();
    if (!c) error = "object '" + go.Name() + "' has no component of the referenced type";
    out.Reset(c);
  }
}
}  // namespace platform::detail
