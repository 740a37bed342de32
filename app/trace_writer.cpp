/*
 * Turns engine log lines and trace records into one-line JSON and writes them to a file or stdout.
 * Open registers two sinks that format and write each line as it arrives; Close removes them
 * before it flushes, so no line is sent to a closed stream. The first write error is kept and
 * reported by Close, not at the line that failed.
 */
#include "app/trace_writer.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace tether::app {

namespace {
nlohmann::json Header(const char* event) {
  nlohmann::json j;
  platform::Engine* e = platform::Engine::TryGet();
  // While there is no engine, frame and time are 0.
  j["frame"] = e ? e->TimeData().frameCount : 0;
  j["time"] = e ? e->TimeData().time : 0.0;
  j["event"] = event;
  return j;
}

nlohmann::json ToJson(const platform::TraceValue& v) {
  return std::visit(
      [](auto&& x) -> nlohmann::json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, platform::Vector3>) {
          return nlohmann::json::array({x.x, x.y, x.z});
        } else if constexpr (std::is_same_v<T, platform::TraceJson>) {
          // Text that parses is nested as JSON, so "[1,2]" becomes an array; text that does not is
          // kept as a string.
          nlohmann::json parsed = nlohmann::json::parse(x.text, nullptr, false);
          return parsed.is_discarded() ? nlohmann::json(x.text) : parsed;
        } else {
          return x;
        }
      },
      v);
}
}  // namespace

std::string FormatTraceLog(const platform::LogLine& line) {
  auto j = Header("Log");
  j["level"] = line.level == platform::LogLevel::Error     ? "error"
               : line.level == platform::LogLevel::Warning ? "warning"
                                                           : "info";
  j["text"] = line.text;
  // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FormatTraceRecord(const platform::TraceRecord& r) {
  auto j = Header(r.event.c_str());
  // A field named "frame", "time" or "event" would overwrite the header's value.
  for (auto& [k, v] : r.fields) j[k] = ToJson(v);
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool TraceWriter::Open(const std::string& path, std::string& reason) {
  if (path == "-") {
    // ownsFile_ stays false here, so Close flushes stdout but does not close it.
    out_ = stdout;
  } else {
    out_ = std::fopen(path.c_str(), "w");
    ownsFile_ = true;
  }
  if (!out_) {
    reason = std::strerror(errno);
    return false;
  }
  logSink_ = platform::Log::AddSink([this](const platform::LogLine& line) { Write(FormatTraceLog(line)); });
  traceSink_ =
      platform::Trace::AddSink([this](const platform::TraceRecord& r) { Write(FormatTraceRecord(r)); });
  return true;
}

void TraceWriter::Detach() {
  if (logSink_) platform::Log::RemoveSink(logSink_);
  if (traceSink_) platform::Trace::RemoveSink(traceSink_);
  // Zero means no sink, so a repeated Detach does nothing.
  logSink_ = traceSink_ = 0;
}

bool TraceWriter::Close(std::string& reason) {
  Detach();
  if (!out_) return true;
  errno = 0;
  if (std::fflush(out_) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
  if (std::ferror(out_) && writeErrno_ == 0) writeErrno_ = EIO;
  if (ownsFile_ && std::fclose(out_) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
  out_ = nullptr;
  if (writeErrno_ == 0) return true;
  reason = std::strerror(writeErrno_);
  return false;
}

TraceWriter::~TraceWriter() {
  std::string ignored;
  Close(ignored);
}

void TraceWriter::Write(const std::string& line) {
  if (writeErrno_ != 0) return;
  errno = 0;
  if (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF) writeErrno_ = errno ? errno : EIO;
}

}  // namespace tether::app
