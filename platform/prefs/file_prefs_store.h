#pragma once
// A store kept in a JSON file (format in prefs_text.h). Every save replaces the file atomically, so a
// crash leaves either the old or the new contents. A file that cannot be read or parsed is renamed to
// "<file>.damaged-<n>" (never deleted), reported once in the log, and the store starts from defaults.
#include <cstddef>
#include <filesystem>

#include "platform/prefs/prefs_store.h"

namespace platform {

class FilePrefsStore : public PrefsStore {
 public:
  explicit FilePrefsStore(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }

  // No real preferences file comes near this; anything larger is treated as damaged.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

 protected:
  bool Persist(const PrefsData& data) override;

 private:
  void Open();
  void SetDamagedFileAside(const std::string& problem);

  std::filesystem::path path_;
  // A damaged file that could not be moved aside: saving waits until it can be, so it is never replaced.
  bool damagedInPlace_ = false;
  // Saving keeps failing: logged once until a save succeeds again.
  bool saveFailing_ = false;
};

}  // namespace platform
