/*
 * Chooses on each call between the set store and a fallback.
 */
#include "platform/prefs/prefs.h"

#include "platform/prefs/memory_prefs_store.h"

namespace platform {

namespace {
PrefsStore* current = nullptr;

PrefsStore& FallbackStore() {
  // Built on first use; its values survive later SetStore calls.
  static MemoryPrefsStore store;
  return store;
}
}  // namespace

void Prefs::SetStore(PrefsStore* store) {
  current = store;
}

PrefsStore& Prefs::Store() {
  return current ? *current : FallbackStore();
}

}  // namespace platform
