#pragma once
// A value of any type kept in the preferences store as text under `prefsKey`, in the derived type's own
// serialisation. An absent key reads as DefaultValue(); so does a stored text that Deserialize cannot read
// (a damaged or older entry), which is logged once per asset and left in place until the next SetValue.
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/prefs.h"
#include "toolkit/values/scriptable_value.h"

namespace toolkit::values {

template <class T>
class SavedPValue : public ScriptableValue<T> {
 public:
  std::string prefsKey;  // level data

  virtual T DefaultValue() const = 0;
  virtual std::string Serialize(const T& value) const = 0;
  // Nothing when `text` is not a value this type wrote.
  virtual std::optional<T> Deserialize(const std::string& text) const = 0;

  void SetValue(T v) override {
    platform::Prefs::SetString(prefsKey, Serialize(v));
    _damageReported = false;
  }
  T GetValue() const override {
    if (!platform::Prefs::HasKey(prefsKey)) return DefaultValue();
    if (std::optional<T> v = Deserialize(platform::Prefs::GetString(prefsKey))) return *std::move(v);
    if (!_damageReported) {
      _damageReported = true;
      platform::Log::Warning("Saved value '" + this->Name() + "': the text stored under '" + prefsKey +
                             "' cannot be read; using the default");
    }
    return DefaultValue();
  }

  template <class Derived>
  static void ReflectBase(platform::TypeBuilder<Derived>& t) {
    t.Field("prefsKey", &SavedPValue::prefsKey);
  }

 private:
  mutable bool _damageReported = false;
};

}  // namespace toolkit::values
