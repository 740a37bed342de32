#pragma once
// Reading whole input files (content, replays, preferences) safely: only a regular file, never more than a
// stated size, and never blocking on a pipe or device put at the path.
#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Content files, replays and similar inputs are far below this; it keeps a hostile file from eating memory.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

enum class FileReadStatus {
  Ok,
  Missing,     // nothing at the path (or a parent is not a folder)
  NotRegular,  // a folder, device, pipe or socket
  TooLarge,
  Failed,  // cannot be opened or read (permissions, I/O error)
};

// Reads the regular file at `path` (symbolic links followed) into `out`. On any failure `out` is empty and
// `reason` is a short phrase without the path, e.g. "is a directory" or "is larger than 67108864 bytes".
FileReadStatus ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                               std::string& reason);

}  // namespace platform
