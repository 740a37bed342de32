#pragma once
// A store that lives only in memory: for tests, and the fallback when the game has set no store.
#include <utility>

#include "platform/prefs/prefs_store.h"

namespace platform {

class MemoryPrefsStore : public PrefsStore {
 public:
  MemoryPrefsStore() = default;
  explicit MemoryPrefsStore(PrefsData initial) { Load(std::move(initial)); }

  // How many times the contents were written, so tests can see batching at work.
  int SaveCount() const { return saveCount_; }

 protected:
  bool Persist(const PrefsData& data, std::string& error) override;

 private:
  int saveCount_ = 0;
};

}  // namespace platform
