#pragma once
// Whole-file reads and crash-safe whole-file replacement.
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

// Replaces `path` with `contents` so that a crash or power loss at any instant leaves either the old file
// or the new one: write a temporary file beside it, fsync, rename over the target, fsync the folder.
// Creates missing folders. On failure the old file is untouched and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error);

// Renames `path` to "<path>.damaged-<n>" with the first n that names nothing yet; never overwrites.
bool MoveFileAside(const std::filesystem::path& path, std::filesystem::path& movedTo, std::string& error);

// Removes temporary files that an interrupted WriteFileAtomically of `path` left behind.
void RemoveStaleTempFiles(const std::filesystem::path& path);

}  // namespace platform
