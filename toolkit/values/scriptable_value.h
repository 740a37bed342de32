#pragma once
// A data asset holding one value behind a change event, so components share it by an asset reference in
// level data. Reading and writing through Value() compares and raises OnValueChanged; GetValue() and
// SetValue() read and write plainly, without either.
#include <cmath>
#include <type_traits>

#include "platform/core/asset.h"
#include "platform/core/event.h"

namespace toolkit::values {

// Value equality as the shared values use it: two NaNs are equal (so setting NaN again changes nothing),
// and 0 equals -0.
template <class T>
bool SameValue(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}

template <class T>
class ScriptableValue : public platform::Asset {
 public:
  // Raised after Value(v) changed the value; not by SetValue or Reset.
  platform::Event<> OnValueChanged;

  T Value() const { return GetValue(); }
  // Does nothing when `v` equals the current value; otherwise stores it and raises OnValueChanged.
  void Value(const T& v) {
    if (SameValue(GetValue(), v)) return;
    SetValue(v);
    OnValueChanged.Invoke();
  }

  virtual void SetValue(T v) = 0;
  virtual T GetValue() const = 0;
};

template <class T>
class DefaultedValueAbc : public ScriptableValue<T> {
 public:
  virtual T DefaultValue() const = 0;
  // Back to the default, silently: listeners keep what they showed until the next change through Value().
  void Reset() { this->SetValue(DefaultValue()); }
};

}  // namespace toolkit::values
