#pragma once
// Whole-file reads, crash-safe whole-file replacement, and the advisory lock that lets processes share a
// file.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class FileReadResult { Ok, Missing, Failed };

// Reads a regular file of at most `maxBytes`. Missing means there is no file (nor folder) at `path`;
// Failed covers everything else (unreadable, not a regular file, too large) and sets `error`.
FileReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                             std::string& error);

// The path that symbolic links at `path` finally name (it may not exist yet); links in the folders above
// are left as they are. False with `error` for a loop of links.
bool ResolveFileLinks(const std::filesystem::path& path, std::filesystem::path& target, std::string& error);

// Creates `dir` and any missing folders above it, syncing the folder that holds each new one so that the
// folders survive a power loss.
bool CreateFoldersDurably(const std::filesystem::path& dir, std::string& error);

// Replaces `path` with `contents` so that a crash or power loss at any instant leaves either the old file
// or the new one: write a temporary file beside it, fsync, rename over the target, fsync the folder.
// A symbolic link at `path` is written through to its target; the target keeps its mode. Only a regular
// file is ever replaced. Creates missing folders. On failure the old file is untouched and `error` says why.
// The temporary file is locked (flock) until the rename, so RemoveStaleTempFiles leaves it alone; with a
// `lockFile` it is also made and locked while that lock is held (see RemoveStaleTempFiles).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error,
                         const std::filesystem::path& lockFile = {});

// Renames `path` to "<path>.damaged-<n>" with the first n that names nothing yet; never overwrites.
bool MoveFileAside(const std::filesystem::path& path, std::filesystem::path& movedTo, std::string& error);

// Removes temporary files that an interrupted WriteFileAtomically of `path` left behind: only those that no
// live process holds locked. Call it holding the lock that writers pass as `lockFile`, so that no writer is
// between making its temporary file and locking it.
void RemoveStaleTempFiles(const std::filesystem::path& path);

// An exclusive advisory lock (flock) on a lock file, created if missing and never removed (removing it
// would let two processes lock different files). Released when the object goes, or when the process dies.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits up to `wait` for another holder to let go; false with `error` if it does not.
  bool Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait, std::string& error);
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
