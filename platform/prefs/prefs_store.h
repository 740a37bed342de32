#pragma once
// A preferences store: integers, floats and strings by key. A key holds one value of one type; setting it
// with another type replaces it, and reading it as another type gives the caller's default.
//
// Changes are written through to the backing storage at once. To change several keys with one write,
// hold a Batch (or turn auto-save off) and the store saves when the batch ends (or on Save()).
#include <string>
#include <string_view>

#include "platform/prefs/prefs_data.h"

namespace platform {

class PrefsStore {
 public:
  class Batch;

  virtual ~PrefsStore() = default;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes pending changes. True when the backing storage now holds the current contents; on failure the
  // changes stay pending, SaveError() says why, and the next Save (or write-through) tries again.
  bool Save();
  // Why the last save failed; empty once one succeeds. A run that ends with this set has lost changes.
  const std::string& SaveError() const { return saveError_; }
  // With auto-save off, changes wait for Save(). Turning it back on saves what is pending.
  void SetAutoSave(bool autoSave);
  bool AutoSave() const { return autoSave_; }
  bool HasUnsavedChanges() const { return dirty_; }

  const PrefsData& Data() const { return data_; }

 protected:
  PrefsStore() = default;
  // For stores that load their contents: replaces everything without counting as a change.
  void Load(PrefsData data);
  // Writes the whole contents to the backing storage; false with `error` on failure (the store logs its own
  // errors).
  virtual bool Persist(const PrefsData& data, std::string& error) = 0;

 private:
  void Put(std::string_view key, PrefsValue value);
  void Changed();

  PrefsData data_;
  std::string saveError_;
  bool dirty_ = false;
  bool autoSave_ = true;
};

// Holds auto-save off for its lifetime; the outermost batch saves once when it ends.
class PrefsStore::Batch {
 public:
  explicit Batch(PrefsStore& store) : store_(store), previous_(store.AutoSave()) {
    store_.SetAutoSave(false);
  }
  ~Batch() { store_.SetAutoSave(previous_); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  PrefsStore& store_;
  bool previous_;
};

}  // namespace platform
