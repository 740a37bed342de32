#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Temporary files are "<name>.tmp-XXXXXX": unique per writer, and recognisable for clean-up.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;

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

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string& error) {
  const fs::path dir = FolderOf(path);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create folder " + dir.string() + ": " + ec.message();
    return false;
  }
  std::string temp = path.string() + std::string(kTempMarker) + std::string(kTempRandomChars, 'X');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + ErrnoText(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + " " + temp + ": " + ErrnoText(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (!WriteAll(fd, contents)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot sync");
  int closing = fd;
  fd = -1;
  if (::close(closing) != 0) return fail("cannot close");
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path.string() + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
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
  const std::string prefix = path.filename().string() + std::string(kTempMarker);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + kTempRandomChars && name.starts_with(prefix)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace platform
