#pragma once
// A value shared in memory for the run by everything that refers to the same asset. It is not saved with
// the asset: every run starts from `defaultValue`.
#include <memory>

#include "platform/core/type_registry.h"
#include "toolkit/values/scriptable_value.h"

namespace toolkit::values {

template <class T>
class SharedValue : public DefaultedValueAbc<T> {
 public:
  struct RuntimeContainer {
    T contained{};
  };

  T defaultValue{};  // level data

  T DefaultValue() const override { return defaultValue; }
  // Made holding DefaultValue() on first use; the same container afterwards.
  RuntimeContainer& ContainedValue() const {
    if (!containedValue)
      containedValue = std::make_unique<RuntimeContainer>(RuntimeContainer{DefaultValue()});
    return *containedValue;
  }
  T GetValue() const override { return ContainedValue().contained; }
  void SetValue(T v) override { ContainedValue().contained = std::move(v); }

  template <class Derived>
  static void ReflectBase(platform::TypeBuilder<Derived>& t) {
    t.Field("defaultValue", &SharedValue::defaultValue);
  }

 private:
  mutable std::unique_ptr<RuntimeContainer> containedValue;
};

class SharedInt : public SharedValue<int> {
 public:
  static void Reflect(platform::TypeBuilder<SharedInt>& t) { ReflectBase(t); }
};

class SharedFloat : public SharedValue<float> {
 public:
  static void Reflect(platform::TypeBuilder<SharedFloat>& t) { ReflectBase(t); }
};

}  // namespace toolkit::values
