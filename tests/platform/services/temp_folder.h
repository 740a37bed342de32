/*
 * Ties a directory to the lifetime of an object and reads text files back as lines.
 */
#pragma once
// A fresh folder under the system temp folder, removed with its contents at the end of the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform::testing {

class ServicesTempFolder {
 public:
  ServicesTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tether-services-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and path_ is set
    // only after the call.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ServicesTempFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  ServicesTempFolder(const ServicesTempFolder&) = delete;
  ServicesTempFolder& operator=(const ServicesTempFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that can't be opened gives an empty list, the same as an empty file.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace platform::testing
