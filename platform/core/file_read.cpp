/*
 * Loads a whole file into a string in steps that each can refuse: open, examine the open
 * descriptor, check the reported size, then read in chunks under the same limit. Each refusal
 * returns a status with a phrase in `reason`, and `out` holds data only on Ok.
 */
#include "platform/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
// Closes the descriptor on every return path.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}
}  // namespace

FileReadStatus ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                               std::string& reason) {
  out.clear();
  reason.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) {
    const int e = errno;
    // ENOTDIR means that a parent in the path is not a folder, which counts as missing too.
    if (e == ENOENT || e == ENOTDIR) {
      reason = "does not exist";
      return FileReadStatus::Missing;
    }
    reason = std::string("cannot be opened: ") + std::strerror(e);
    return FileReadStatus::Failed;
  }
  struct stat st;
  // Examines the opened file rather than the path, so what is checked is what will be read.
  if (::fstat(f.fd, &st) != 0) {
    reason = std::string("cannot be examined: ") + std::strerror(errno);
    return FileReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = KindOf(st.st_mode);
    return FileReadStatus::NotRegular;
  }
  auto tooLarge = [&] {
    out.clear();
    reason = "is larger than " + std::to_string(maxBytes) + " bytes";
    return FileReadStatus::TooLarge;
  };
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  out.reserve(static_cast<std::size_t>(st.st_size));
  // The size can change while reading (a file still being written); the bound holds on what is read.
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      const int e = errno;
      out.clear();
      reason = std::string("cannot be read: ") + std::strerror(e);
      return FileReadStatus::Failed;
    }
    if (n == 0) break;
    // With a limit of 100000, a first chunk of 65536 fits; a second full one would make 131072 and
    // is refused before it is appended.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    out.append(buf, static_cast<std::size_t>(n));
  }
  return FileReadStatus::Ok;
}

}  // namespace platform
