/*
 * Passes int, float and string assets through to the preferences store and lists their fields for
 * level data. The abstract classes read and write the key, leaving the fallback to DefaultValue(),
 * which the concrete classes answer from a field. No copy is held here, so two assets of the same
 * type and key see each other's writes.
 */
#include "toolkit/values/p_values.h"

#include <utility>

#include "platform/prefs/prefs.h"

namespace toolkit::values {

using platform::Prefs;

// The store answers the caller's default both for an absent key and for one holding another type.
void PIntAbc::SetValue(int v) {
  Prefs::SetInt(prefsKey, v);
}
int PIntAbc::GetValue() const {
  // DefaultValue() is evaluated on each read, even when the key is present.
  return Prefs::GetInt(prefsKey, DefaultValue());
}
void PIntAbc::Reflect(platform::TypeBuilder<PIntAbc>& t) {
  t.Field("prefsKey", &PIntAbc::prefsKey);
}

void PFloatAbc::SetValue(float v) {
  Prefs::SetFloat(prefsKey, v);
}
float PFloatAbc::GetValue() const {
  return Prefs::GetFloat(prefsKey, DefaultValue());
}
void PFloatAbc::Reflect(platform::TypeBuilder<PFloatAbc>& t) {
  t.Field("prefsKey", &PFloatAbc::prefsKey);
}

void PStrAbc::SetValue(std::string v) {
  Prefs::SetString(prefsKey, v);
}
std::string PStrAbc::GetValue() const {
  return Prefs::GetString(prefsKey, DefaultValue());
}
void PStrAbc::Reflect(platform::TypeBuilder<PStrAbc>& t) {
  t.Field("prefsKey", &PStrAbc::prefsKey);
}

// The base brings in prefsKey, so only the added field is listed.
void PInt::Reflect(platform::TypeBuilder<PInt>& t) {
  t.Base<PIntAbc>().Field("defaultValue", &PInt::defaultValue);
}
void PFloat::Reflect(platform::TypeBuilder<PFloat>& t) {
  t.Base<PFloatAbc>().Field("defaultValue", &PFloat::defaultValue);
}
void PStr::Reflect(platform::TypeBuilder<PStr>& t) {
  t.Base<PStrAbc>().Field("defaultValue", &PStr::defaultValue);
}

}  // namespace toolkit::values
