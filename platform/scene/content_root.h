#pragma once
// Where content files live: $TETHER_CONTENT, a root set by the app, or a "content" folder found near the
// working directory or the executable.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ContentRoot {
 public:
  static const std::filesystem::path& Get();
  static void Set(std::filesystem::path root);
  // Resolves a content-relative path ("scenes/Sandbox.json"). Rejects absolute paths and ".." so that content
  // can never reach outside the content folder.
  static std::optional<std::filesystem::path> Resolve(std::string_view relative,
                                                      std::string* error = nullptr);
};

// Reads a whole regular file of bounded size; false with "<file>: <reason>" on failure.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error);

}  // namespace platform
