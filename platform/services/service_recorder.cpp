/*
 * Writes each call to the engine log and, if a path is set, appends it to a file as one line of
 * JSON. Record builds the object and Append writes it, while warnings go to the log alone.
 */
#include "platform/services/service_recorder.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

ServiceRecorder::ServiceRecorder(std::filesystem::path recordPath) : recordPath_(std::move(recordPath)) {}

void ServiceRecorder::Record(std::string_view service, std::string_view call, std::string_view logText,
                             const nlohmann::ordered_json& fields) {
  Log::Info(logText);
  if (recordPath_.empty()) return;
  nlohmann::ordered_json line;
  Engine* engine = Engine::TryGet();
  // Inserted first because ordered_json keeps insertion order; without an engine the frame is 0.
  line["frame"] = engine ? engine->TimeData().frameCount : 0;
  line["service"] = service;
  line["call"] = call;
  // Anything but an object adds no fields, and a field named like one of the three above would
  // overwrite it.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  Append(line);
}

void ServiceRecorder::Warn(std::string_view text) {
  Log::Warning(text);
}

void ServiceRecorder::Append(const nlohmann::ordered_json& line) {
  // Text from callers may hold broken UTF-8; replace it rather than lose the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');
  // Binary mode keeps the line ending a bare newline on every platform.
  std::ofstream out(recordPath_, std::ios::binary | std::ios::app);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing makes a failed write show in the stream state before it is tested below.
  if (out) out.flush();
  if (out) {
    // A success re-arms the warning for the next run of failures.
    reportedWriteFailure_ = false;
    return;
  }
  // Once per run of failures, so a full disk does not flood the log.
  if (!reportedWriteFailure_)
    Log::Warning("Services: cannot append to the record file '" + recordPath_.string() +
                 "'; calls are recorded to the log only");
  reportedWriteFailure_ = true;
}

}  // namespace platform
