#pragma once
// The game's access point to the preferences store. Forwards to the store set with SetStore; until one
// is set (or after SetStore(nullptr)) a process-wide in-memory store is used.
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.h"

namespace platform {

class Prefs {
 public:
  // The store is not owned and must outlive its use here.
  static void SetStore(PrefsStore* store);
  static PrefsStore& Store();

  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Store().GetFloat(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }
};

}  // namespace platform
