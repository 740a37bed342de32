#pragma once
// Installs an in-memory preferences store for the test's lifetime.
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"

namespace tether::testing {

class ScopedMemoryPrefs {
 public:
  ScopedMemoryPrefs() { platform::Prefs::SetStore(&store); }
  ~ScopedMemoryPrefs() { platform::Prefs::SetStore(nullptr); }
  ScopedMemoryPrefs(const ScopedMemoryPrefs&) = delete;
  ScopedMemoryPrefs& operator=(const ScopedMemoryPrefs&) = delete;
  platform::MemoryPrefsStore store;
};

}  // namespace tether::testing
