#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Temporary files are "<name>.tmp-XXXXXX": unique per writer, and recognisable for clean-up.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;
// The lock around making a temporary file is held for microseconds; this long means a stuck holder.
constexpr std::chrono::milliseconds kTempLockWait{2000};

std::string ErrnoText(int e) {
  return std::strerror(e);
}

fs::path FolderOf(const fs::path& path) {
  fs::path dir = path.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL); the rename still
// happened, so that is not a failure.
bool SyncFolder(const fs::path& dir, std::string& error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open folder " + dir.string() + ": " + ErrnoText(errno);
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) error = "cannot sync folder " + dir.string() + ": " + ErrnoText(errno);
  ::close(fd);
  return ok;
}

bool Exists(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

FileReadResult ReadWholeFile(const fs::path& path, std::size_t maxBytes, std::string& out,
                             std::string& error) {
  out.clear();
  // O_NONBLOCK so that a pipe put at the path cannot hang the game.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileReadResult::Missing;
    error = "cannot open: " + ErrnoText(errno);
    return FileReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = "cannot stat: " + ErrnoText(errno);
    ::close(fd);
    return FileReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return FileReadResult::Failed;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read: " + ErrnoText(errno);
      ::close(fd);
      return FileReadResult::Failed;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      out.clear();
      return FileReadResult::Failed;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return FileReadResult::Ok;
}

bool ResolveFileLinks(const fs::path& path, fs::path& target, std::string& error) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  fs::path p = path;
  for (int i = 0; i <= kMaxLinks; ++i) {
    struct stat st;
    // Anything but a link (including nothing, or an unreachable path) is the end of the chain; what is
    // wrong with it is reported by whoever uses it.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = p;
      return true;
    }
    std::error_code ec;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) {
      error = "cannot read the link " + p.string() + ": " + ec.message();
      return false;
    }
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  error = path.string() + ": too many levels of symbolic links";
  return false;
}

bool CreateFoldersDurably(const fs::path& dir, std::string& error) {
  std::vector<fs::path> missing;
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        error = "cannot create folder " + dir.string() + ": " + p.string() + " is not a folder";
        return false;
      }
      break;
    }
    if (errno != ENOENT) {
      error = "cannot create folder " + dir.string() + ": " + p.string() + ": " + ErrnoText(errno);
      return false;
    }
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
      error = "cannot create folder " + it->string() + ": " + ErrnoText(errno);
      return false;
    }
    // A new folder is an entry of its parent: without this a power loss can take it, and the file in it.
    if (!SyncFolder(FolderOf(*it), error)) return false;
  }
  return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string& error,
                         const fs::path& lockFile) {
  fs::path target;
  if (!ResolveFileLinks(path, target, error)) return false;
  const fs::path dir = FolderOf(target);
  if (!CreateFoldersDurably(dir, error)) return false;
  struct stat old;
  const bool hadOld = ::stat(target.c_str(), &old) == 0;
  if (!hadOld && errno != ENOENT) {
    error = "cannot stat " + target.string() + ": " + ErrnoText(errno);
    return false;
  }
  // Renaming over a folder, a device or a pipe would destroy it: only a regular file is replaced.
  if (hadOld && !S_ISREG(old.st_mode)) {
    error = target.string() + " is not a regular file";
    return false;
  }
  std::string temp = target.string() + std::string(kTempMarker) + std::string(kTempRandomChars, 'X');
  int fd = -1;
  {
    // Only for the instant of making and locking the temporary file: the slow writing and syncing happen
    // outside it, so other processes never wait long.
    FileLock lock;
    if (!lockFile.empty() && !lock.Acquire(lockFile, kTempLockWait, error)) return false;
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      error = "cannot create " + temp + ": " + ErrnoText(errno);
      return false;
    }
    // Held until the rename, so a clean-up by another process never removes a file in flight.
    if (::flock(fd, LOCK_EX) != 0) {
      error = "cannot lock " + temp + ": " + ErrnoText(errno);
      ::unlink(temp.c_str());
      ::close(fd);
      return false;
    }
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temp + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return false;
  };
  if (hadOld) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set the mode of");
    // Only root can give a file away; for anyone else the owner is already right.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
  }
  if (!WriteAll(fd, contents)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot sync");
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + target.string() + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return false;
  }
  // The data is synced already; what close could still report has no effect on it.
  ::close(fd);
  return SyncFolder(dir, error);
}

bool MoveFileAside(const fs::path& path, fs::path& movedTo, std::string& error) {
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; ++n) {
    fs::path candidate = path.string() + ".damaged-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      movedTo = candidate;
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      error = "cannot rename to " + candidate.string() + ": " + ErrnoText(errno);
      return false;
    }
    // The file system cannot refuse to replace: check first instead.
    if (Exists(candidate)) continue;
    if (::rename(path.c_str(), candidate.c_str()) == 0) {
      movedTo = candidate;
      return true;
    }
    error = "cannot rename to " + candidate.string() + ": " + ErrnoText(errno);
    return false;
  }
  error = "too many set-aside copies already";
  return false;
}

void RemoveStaleTempFiles(const fs::path& path) {
  fs::path target;
  std::string ignored;
  if (!ResolveFileLinks(path, target, ignored)) return;
  const std::string prefix = target.filename().string() + std::string(kTempMarker);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kTempRandomChars || !name.starts_with(prefix)) continue;
    int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // A writer holds its temporary file locked until the rename; a dead one holds nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileLock::Acquire(const fs::path& lockFile, std::chrono::milliseconds wait, std::string& error) {
  if (fd_ >= 0) return true;
  // Read-only is enough for flock, so a lock file made by another user still works.
  int fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = "cannot open the lock file " + lockFile.string() + ": " + ErrnoText(errno);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = "cannot lock " + lockFile.string() + ": " + ErrnoText(errno);
      ::close(fd);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = lockFile.string() + " stays locked by another process";
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  fd_ = fd;
  return true;
}

}  // namespace platform
