#pragma once
// What the local adapters do instead of calling out: a line in the engine log for every call and, when a
// path is set, one JSON object per line appended to that file. Nothing here touches the network. Callers
// mask secrets before they get here.
#include <filesystem>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class ServiceRecorder {
 public:
  // An empty path records to the log only.
  explicit ServiceRecorder(std::filesystem::path recordPath = {});

  const std::filesystem::path& RecordPath() const { return recordPath_; }

  // Logs `logText` at information level and appends {"frame", "service", "call", ...fields} to the file.
  void Record(std::string_view service, std::string_view call, std::string_view logText,
              const nlohmann::ordered_json& fields);
  void Warn(std::string_view text);

 private:
  void Append(const nlohmann::ordered_json& line);

  std::filesystem::path recordPath_;
  bool reportedWriteFailure_ = false;
};

}  // namespace platform
