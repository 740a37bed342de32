/*
 * Backs a preferences store with one file. The constructor runs Open, which probes the path,
 * clears stale temporary files under the lock, then reads and parses the text and hands it to the
 * base class through Load. Saves arrive at Persist, which refuses when openError_ is set, moves
 * aside a damaged file still in place, and then writes the formatted data. openError_ is set only
 * while opening and lasts for the object's life, whereas damagedInPlace_ and saveFailing_ are
 * cleared on success.
 */
#include "platform/prefs/file_prefs_store.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/prefs_text.h"

namespace platform {

namespace {
std::filesystem::path LockFileOf(const std::filesystem::path& target) {
  return target.string() + ".lock";
}

bool IsFolder(const std::filesystem::path& dir) {
  struct stat st;
  // An empty parent means a bare file name, so the current folder is checked.
  return ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path path) : path_(std::move(path)) {
  Open();
}

// Save must run here: once the base destructor starts, this class's Persist can no longer be
// reached.
FilePrefsStore::~FilePrefsStore() {
  // The last chance for changes whose save failed.
  if (HasUnsavedChanges() && !Save())
    Report(LogLevel::Error, "Preferences not saved to " + path_.string() + " at exit: " + SaveError() +
                                "; the changes since the last successful save are lost");
}

void FilePrefsStore::Open() {
  std::string text, error;
  // A first look with no side effect: only a regular file that reads may be touched at all.
  if (ReadWholeFile(path_, kMaxFileBytes, text, error) == FileReadResult::Failed) {
    openError_ = path_.string() + ": " + error;
    Log::Error("Preferences file " + path_.string() + " cannot be used (" + error +
               "); it is left as it is and nothing will be saved to it");
    return;
  }
  std::filesystem::path target;
  if (!ResolveFileLinks(path_, target, error)) {
    openError_ = error;
    Log::Error("Preferences file " + path_.string() + " cannot be used (" + error + ")");
    return;
  }
  // With the lock held no other process is between creating a temporary file and renaming it.
  FileLock lock;
  std::string lockError;
  // On a first run the folder may not exist, so no lock file could be made in it. Failing to get
  // the lock only skips the clean-up; reading goes on.
  if (IsFolder(target.parent_path()) && lock.Acquire(LockFileOf(target), kLockWait, lockError))
    RemoveStaleTempFiles(target);
  // Read again, since another process may have replaced or moved the file while this one waited
  // for the lock.
  switch (ReadWholeFile(path_, kMaxFileBytes, text, error)) {
    case FileReadResult::Missing:
      return;  // first run
    case FileReadResult::Failed:
      openError_ = path_.string() + ": " + error;
      Log::Error("Preferences file " + path_.string() + " cannot be used (" + error + ")");
      return;
    case FileReadResult::Ok:
      break;
  }
  PrefsData data;
  if (ParsePrefsText(text, data, error))
    Load(std::move(data));
  else
    SetDamagedFileAside(target, error);
}

void FilePrefsStore::SetDamagedFileAside(const std::filesystem::path& target, const std::string& problem) {
  std::filesystem::path movedTo;
  std::string error;
  if (MoveFileAside(target, movedTo, error)) {
    Log::Error("Preferences file " + path_.string() + " is damaged (" + problem + "); moved it to " +
               movedTo.string() + " and started from defaults");
  } else {
    // Makes Persist retry the move before it writes anything.
    damagedInPlace_ = true;
    Log::Error("Preferences file " + path_.string() + " is damaged (" + problem +
               ") and could not be moved aside (" + error + "); started from defaults, the file is kept");
  }
}

void FilePrefsStore::Report(LogLevel level, const std::string& line) {
  Log::Write(level, line);
  // Losing progress must be visible even where nobody reads the log.
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool FilePrefsStore::Persist(const PrefsData& data, std::string& error) {
  // Takes its text by value because callers pass error itself. Three failed saves followed by a
  // good one give one error line and one "again" line.
  auto failed = [&](std::string why) {
    error = std::move(why);
    if (!saveFailing_)
      Report(LogLevel::Error, "Cannot save preferences to " + path_.string() + ": " + error +
                                  " (the values are kept in memory; every later save tries again)");
    saveFailing_ = true;
    return false;
  };
  if (!openError_.empty()) return failed("the file could not be read at start (" + openError_ + ")");
  std::filesystem::path target;
  if (!ResolveFileLinks(path_, target, error)) return failed(error);
  if (!CreateFoldersDurably(target.parent_path().empty() ? "." : target.parent_path(), error))
    return failed(error);
  if (damagedInPlace_) {
    // This lock must be released before WriteFileAtomically takes the same lock file: flock
    // conflicts between separate opens even within one process, so still holding it would make
    // that call time out.
    FileLock lock;
    if (!lock.Acquire(LockFileOf(target), kLockWait, error)) return failed(error);
    std::filesystem::path movedTo;
    if (!MoveFileAside(target, movedTo, error))
      return failed("the damaged file there cannot be moved (" + error + ")");
    damagedInPlace_ = false;
    Log::Info("Moved the damaged preferences file " + path_.string() + " to " + movedTo.string());
  }
  if (!WriteFileAtomically(target, FormatPrefsText(data), error, LockFileOf(target))) return failed(error);
  if (saveFailing_) Report(LogLevel::Info, "Saved preferences to " + path_.string() + " again");
  saveFailing_ = false;
  return true;
}

}  // namespace platform
