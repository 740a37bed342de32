#pragma once
// Names every type that content can create (components and data assets), the level-data fields it reads
// and the operations designer-wired event lists can call. Each type registers itself next to its own code:
//
//   void CaptureZone::Reflect(TypeBuilder<CaptureZone>& t) {
//     t.Field("captureSpeed", &CaptureZone::captureSpeed).Operation("Open", &CaptureZone::Open);
//   }
//   ... and once per module: registry.Add<CaptureZone>("CaptureZone");
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace platform {

template <class T>
constexpr uint32_t OverriddenHooks();

// The runtime argument of a designer-wired call.
using CallArgument = std::variant<std::monostate, std::string, bool, int, float>;
enum class ArgKind { None, String, Bool, Int, Float };

struct FieldInfo {
  std::string name;
  std::function<bool(Object&, const nlohmann::json&, ReadContext&)> read;
  std::function<void(Object&, const Object&, const RemapContext&)> copy;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Object&, const CallArgument&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Object>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;                    // base fields first
  std::vector<OperationInfo> operations;
  const TypeInfo* base = nullptr;

  const FieldInfo* FindField(std::string_view n) const;
  const OperationInfo* FindOperation(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // Registers T under `name` (once; later calls return the same record).
  template <class T>
  TypeInfo& Add(std::string name) {
    if (auto* existing = FindMutable(std::type_index(typeid(T)))) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = std::type_index(typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->create = [] {
        auto made = std::make_unique<T>();
        if constexpr (requires { made->SetHooks(0u); }) made->SetHooks(OverriddenHooks<T>());
        return std::unique_ptr<Object>(std::move(made));
      };
    }
    TypeInfo& ref = Insert(std::move(info));
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
      TypeBuilder<T> b(ref, *this);
      T::Reflect(b);
    }
    return ref;
  }

  // Modules register the modules they stand on, so most are asked many times over: whether `module` is
  // asked for the first time.
  static bool FirstRegistration(void (*module)());

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* Of(const Object& object) const { return Find(std::type_index(typeid(object))); }
  const std::vector<std::unique_ptr<TypeInfo>>& All() const { return types_; }

 private:
  TypeInfo* FindMutable(std::type_index type);
  TypeInfo& Insert(std::unique_ptr<TypeInfo> info);
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
  // Keyed by the address of the type's name: the game links into one executable, so each type has one
  // type_info and one name, and a lookup hashes a pointer rather than the whole mangled name (modules
  // register their types many times over at start-up, each time asking whether they already are).
  std::unordered_map<const char*, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

  // Inherits the fields and operations of a registered base.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = registry_.Find(std::type_index(typeid(B)));
    if (!b) return *this;
    info_.base = b;
    info_.fields.insert(info_.fields.begin(), b->fields.begin(), b->fields.end());
    info_.operations.insert(info_.operations.begin(), b->operations.begin(), b->operations.end());
    return *this;
  }

  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Object& o, const nlohmann::json& j, ReadContext& ctx) {
      return FieldCodec<M>::Read(j, static_cast<C&>(static_cast<T&>(o)).*member, ctx);
    };
    f.copy = [member](Object& dst, const Object& src, const RemapContext& ctx) {
      M& d = static_cast<C&>(static_cast<T&>(dst)).*member;
      d = static_cast<const C&>(static_cast<const T&>(src)).*member;
      FieldCodec<M>::Remap(d, ctx);
    };
    Replace(std::move(f));
    return *this;
  }

  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)()) {
    return Op(std::move(name), ArgKind::None, [fn](Object& o, const CallArgument&) { (Self(o).*fn)(); });
  }
  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)(float)) {
    return Op(std::move(name), ArgKind::Float, [fn](Object& o, const CallArgument& a) {
      (Self(o).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    });
  }
  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)(int)) {
    return Op(std::move(name), ArgKind::Int, [fn](Object& o, const CallArgument& a) {
      (Self(o).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
    });
  }
  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)(bool)) {
    return Op(std::move(name), ArgKind::Bool, [fn](Object& o, const CallArgument& a) {
      (Self(o).*fn)(std::holds_alternative<bool>(a) && std::get<bool>(a));
    });
  }
  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)(const std::string&)) {
    return Op(std::move(name), ArgKind::String, [fn](Object& o, const CallArgument& a) {
      static const std::string empty;
      (Self(o).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
    });
  }
  // Any other callable taking (T&, const CallArgument&).
  TypeBuilder& Operation(std::string name, ArgKind kind, std::function<void(T&, const CallArgument&)> fn) {
    return Op(std::move(name), kind, [fn](Object& o, const CallArgument& a) { fn(static_cast<T&>(o), a); });
  }

 private:
  static T& Self(Object& o) { return static_cast<T&>(o); }
  TypeBuilder& Op(std::string name, ArgKind kind, std::function<void(Object&, const CallArgument&)> call) {
    for (auto& op : info_.operations)
      if (op.name == name) {
        op.arg = kind;
        op.call = std::move(call);
        return *this;
      }
    info_.operations.push_back({std::move(name), kind, std::move(call)});
    return *this;
  }
  void Replace(FieldInfo f) {
    for (auto& existing : info_.fields)
      if (existing.name == f.name) {
        existing = std::move(f);
        return;
      }
    info_.fields.push_back(std::move(f));
  }
  TypeInfo& info_;
  TypeRegistry& registry_;
};

}  // namespace platform
