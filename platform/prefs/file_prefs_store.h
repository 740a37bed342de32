#pragma once
// A store kept in a JSON file (format in prefs_text.h). Every save replaces the file atomically, so a
// crash leaves either the old or the new contents. A symbolic link at the path is written through to its
// target, and the file keeps its mode.
//
// Opening: a regular file that reads but does not parse is damaged: it is renamed to "<file>.damaged-<n>"
// (never deleted), reported once in the log, and the store starts from defaults. Anything else that cannot
// be read (a folder, a device, a pipe, no permission, too large) is not touched: OpenError() says why, and
// the store keeps its values in memory only and never writes over it.
//
// Several processes may share one file: the clean-up of temporary files a crash left, and each writer's
// making of its temporary file, hold an advisory lock on "<file>.lock", and a writer keeps its temporary
// file locked until it is renamed into place, so no process removes another's save in flight. A failed save
// is reported in the log and on stderr once until a save succeeds again; the values stay in memory and every
// later save, and the destructor, tries again.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace platform {

class FilePrefsStore : public PrefsStore {
 public:
  explicit FilePrefsStore(std::filesystem::path path);
  ~FilePrefsStore() override;

  const std::filesystem::path& Path() const { return path_; }
  // Empty when the file was read, or there was none; otherwise why it cannot be used.
  const std::string& OpenError() const { return openError_; }

  // No real preferences file comes near this; a larger one is not read.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;
  // How long opening waits for another process to let go of the lock.
  static constexpr std::chrono::milliseconds kLockWait{2000};

 protected:
  bool Persist(const PrefsData& data, std::string& error) override;

 private:
  void Open();
  void SetDamagedFileAside(const std::filesystem::path& target, const std::string& problem);
  void Report(LogLevel level, const std::string& line);

  std::filesystem::path path_;
  std::string openError_;
  // A damaged file that could not be moved aside: saving waits until it can be, so it is never replaced.
  bool damagedInPlace_ = false;
  // Saving keeps failing: reported once until a save succeeds again.
  bool saveFailing_ = false;
};

}  // namespace platform
