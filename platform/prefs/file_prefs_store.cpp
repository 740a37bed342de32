#include "platform/prefs/file_prefs_store.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/prefs_text.h"

namespace platform {

FilePrefsStore::FilePrefsStore(std::filesystem::path path) : path_(std::move(path)) {
  Open();
}

void FilePrefsStore::Open() {
  RemoveStaleTempFiles(path_);
  std::string text, error;
  switch (ReadWholeFile(path_, kMaxFileBytes, text, error)) {
    case FileReadResult::Missing:
      return;  // first run
    case FileReadResult::Failed:
      SetDamagedFileAside(error);
      return;
    case FileReadResult::Ok:
      break;
  }
  PrefsData data;
  if (ParsePrefsText(text, data, error))
    Load(std::move(data));
  else
    SetDamagedFileAside(error);
}

void FilePrefsStore::SetDamagedFileAside(const std::string& problem) {
  std::filesystem::path movedTo;
  std::string error;
  if (MoveFileAside(path_, movedTo, error)) {
    Log::Error("Preferences file " + path_.string() + " is damaged (" + problem + "); moved it to " +
               movedTo.string() + " and started from defaults");
  } else {
    damagedInPlace_ = true;
    Log::Error("Preferences file " + path_.string() + " is damaged (" + problem +
               ") and could not be moved aside (" + error + "); started from defaults, the file is kept");
  }
}

bool FilePrefsStore::Persist(const PrefsData& data) {
  std::string error;
  if (damagedInPlace_) {
    std::filesystem::path movedTo;
    if (!MoveFileAside(path_, movedTo, error)) {
      if (!saveFailing_)
        Log::Error("Cannot save preferences to " + path_.string() +
                   ": the damaged file there cannot be moved (" + error + ")");
      saveFailing_ = true;
      return false;
    }
    damagedInPlace_ = false;
    Log::Info("Moved the damaged preferences file " + path_.string() + " to " + movedTo.string());
  }
  if (!WriteFileAtomically(path_, FormatPrefsText(data), error)) {
    if (!saveFailing_) Log::Error("Cannot save preferences to " + path_.string() + ": " + error);
    saveFailing_ = true;
    return false;
  }
  saveFailing_ = false;
  return true;
}

}  // namespace platform
