#pragma once
// Writes the trace as JSON lines: {"frame":..,"time":..,"event":"..",...}: engine log lines, scene loads and
// game events.
#include <cstdio>
#include <string>

namespace platform {
struct LogLine;
struct TraceRecord;
}  // namespace platform

namespace tether::app {

// One trace line (no newline), as the trace file holds it; replay fingerprints hash the same lines.
std::string FormatTraceLog(const platform::LogLine& line);
std::string FormatTraceRecord(const platform::TraceRecord& record);

class TraceWriter {
 public:
  // "-" writes to stdout. False, with the reason, when the file cannot be opened.
  bool Open(const std::string& path, std::string& reason);
  // Stops tracing and flushes (and closes a file). False, with the reason, when any line failed to be
  // written: a trace that lost lines is no trace.
  bool Close(std::string& reason);
  ~TraceWriter();
  bool IsOpen() const { return out_ != nullptr; }

 private:
  void Write(const std::string& line);
  void Detach();
  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  int writeErrno_ = 0;  // the first failed write
  int logSink_ = 0;
  int traceSink_ = 0;
};

}  // namespace tether::app
