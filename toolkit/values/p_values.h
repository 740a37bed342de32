#pragma once
// Values persisted in the preferences store under `prefsKey`: an absent key, or one holding a value of
// another type (a damaged or foreign entry), reads as DefaultValue().
#include <string>

#include "platform/core/type_registry.h"
#include "toolkit/values/scriptable_value.h"

namespace toolkit::values {

class PIntAbc : public DefaultedValueAbc<int> {
 public:
  std::string prefsKey;  // level data

  void SetValue(int v) override;
  int GetValue() const override;

  static void Reflect(platform::TypeBuilder<PIntAbc>& t);
};

class PFloatAbc : public DefaultedValueAbc<float> {
 public:
  std::string prefsKey;  // level data

  void SetValue(float v) override;
  float GetValue() const override;

  static void Reflect(platform::TypeBuilder<PFloatAbc>& t);
};

class PStrAbc : public DefaultedValueAbc<std::string> {
 public:
  std::string prefsKey;  // level data

  void SetValue(std::string v) override;
  std::string GetValue() const override;

  static void Reflect(platform::TypeBuilder<PStrAbc>& t);
};

class PInt : public PIntAbc {
 public:
  int defaultValue = 0;  // level data
  int DefaultValue() const override { return defaultValue; }
  static void Reflect(platform::TypeBuilder<PInt>& t);
};

class PFloat : public PFloatAbc {
 public:
  float defaultValue = 0;  // level data
  float DefaultValue() const override { return defaultValue; }
  static void Reflect(platform::TypeBuilder<PFloat>& t);
};

class PStr : public PStrAbc {
 public:
  std::string defaultValue;  // level data
  std::string DefaultValue() const override { return defaultValue; }
  static void Reflect(platform::TypeBuilder<PStr>& t);
};

}  // namespace toolkit::values
