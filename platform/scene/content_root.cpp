/*
 * Finds the folder that content files live in and turns content-relative paths into file paths
 * under it. The root sits in one function-local static: a root set by the caller is used as it is,
 * otherwise the first request searches for one and keeps the result. Paths are checked piece by
 * piece before they are joined to the root.
 */
#include "platform/scene/content_root.h"

#include <cstdlib>
#include <vector>

#include "platform/core/file_read.h"

namespace platform {

namespace {
std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

std::filesystem::path Discover() {
  // An empty variable counts as unset; a filled one is taken without looking for build.json in it.
  if (const char* env = std::getenv("TETHER_CONTENT"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::vector<std::filesystem::path> candidates = {"content"};
  if (!ec) {
    // For /opt/app/bin/game this tries /opt/app/bin/content, /opt/app/content and /opt/content,
    // after "content" in the working directory.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      candidates.push_back(dir / "content");
  }
  for (auto& c : candidates)
    if (std::filesystem::exists(c / "build.json", ec)) return c;
  return "content";
}
}  // namespace

const std::filesystem::path& ContentRoot::Get() {
  // An empty path means "not searched yet", so setting an empty root brings the search back.
  if (Root().empty()) Root() = Discover();
  return Root();
}

void ContentRoot::Set(std::filesystem::path root) {
  Root() = std::move(root);
}

std::optional<std::filesystem::path> ContentRoot::Resolve(std::string_view relative, std::string* error) {
  std::filesystem::path p(relative);
  if (relative.empty() || p.is_absolute()) {
    if (error) *error = "content path '" + std::string(relative) + "' must be relative to the content folder";
    return std::nullopt;
  }
  // Compares whole components: "a/../b" is refused, while "a..b" is an ordinary name.
  for (auto& part : p)
    if (part == "..") {
      if (error) *error = "content path '" + std::string(relative) + "' must not contain '..'";
      return std::nullopt;
    }
  return Get() / p;
}

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
  std::string reason;
  if (ReadRegularFile(file, kMaxInputFileBytes, out, reason) == FileReadStatus::Ok) return true;
  error = file.string() + ": " + reason;
  return false;
}

}  // namespace platform
