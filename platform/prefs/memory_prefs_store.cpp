/*
 * Accepts every save and only counts it; nothing is written.
 */
#include "platform/prefs/memory_prefs_store.h"

namespace platform {

bool MemoryPrefsStore::Persist(const PrefsData&, std::string&) {
  ++saveCount_;
  return true;
}

}  // namespace platform
