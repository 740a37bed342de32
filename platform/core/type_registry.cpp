/*
 * Keeps the type records and finds them by name or by C++ type; types_ owns each one through a
 * unique_ptr, while both maps and the base links point at the same heap objects, which stay put
 * when the vector grows.
 */
#include "platform/core/type_registry.h"

#include <unordered_set>

namespace platform {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// Compares records by address up the base chain, so a type is also its own ancestor.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

bool TypeRegistry::FirstRegistration(void (*module)()) {
  static std::unordered_set<void (*)()> asked;
  return asked.insert(module).second;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type.name());
  return it == byType_.end() ? nullptr : it->second;
}

TypeInfo* TypeRegistry::FindMutable(std::type_index type) {
  auto it = byType_.find(type.name());
  return it == byType_.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> info) {
  TypeInfo* raw = info.get();
  // Assignment overwrites: a second type under a used name takes over the name entry, while the
  // earlier record can still be found by type.
  byName_[raw->name] = raw;
  byType_[raw->type.name()] = raw;
  types_.push_back(std::move(info));
  return *raw;
}

}  // namespace platform
