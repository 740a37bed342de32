/*
 * Keeps typed values in a sorted map and tracks whether they need writing. The setters go through
 * Put, and Put and the deletions call Changed, which marks the data dirty and, with auto-save on,
 * saves at once. Save hands the whole map to the derived class's Persist and clears the mark only
 * on success.
 */
#include "platform/prefs/prefs_store.h"

#include <utility>

namespace platform {

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = data_.find(key);
  if (it == data_.end()) return defaultValue;
  // Types are not converted: after SetFloat(key, 3.0f), GetInt(key, 7) returns 7, not 3.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = data_.find(key);
  if (it == data_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  Put(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
  Put(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

bool PrefsStore::HasKey(std::string_view key) const {
  return data_.find(key) != data_.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = data_.find(key);
  if (it == data_.end()) return;
  data_.erase(it);
  Changed();
}

void PrefsStore::DeleteAll() {
  if (data_.empty()) return;
  data_.clear();
  Changed();
}

bool PrefsStore::Save() {
  if (!dirty_) return true;
  std::string error;
  // On failure dirty_ stays set, so the next Save tries again even without a new change.
  if (!Persist(data_, error)) {
    saveError_ = error.empty() ? "the preferences could not be saved" : error;
    return false;
  }
  saveError_.clear();
  dirty_ = false;
  return true;
}

void PrefsStore::SetAutoSave(bool autoSave) {
  autoSave_ = autoSave;
  // Changes made while auto-save was off are written now, in one go.
  if (autoSave_) Save();
}

// Replaces all values and counts them as clean, so loading alone never triggers a save.
void PrefsStore::Load(PrefsData data) {
  data_ = std::move(data);
  dirty_ = false;
}

void PrefsStore::Put(std::string_view key, PrefsValue value) {
  auto it = data_.find(key);
  if (it == data_.end()) {
    data_.emplace(std::string(key), std::move(value));
  } else {
    // Games set the same value every frame; only a real change costs a write.
    if (SamePrefsValue(it->second, value)) return;
    it->second = std::move(value);
  }
  Changed();
}

void PrefsStore::Changed() {
  dirty_ = true;
  if (autoSave_) Save();
}

}  // namespace platform
