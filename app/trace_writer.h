#pragma once
// Writes the trace as JSON lines: {"frame":..,"time":..,"event":"..",...}: engine log lines, scene loads and
// game events.
#include <cstdio>
#include <string>

namespace tether::app {

class TraceWriter {
 public:
  // "-" writes to stdout. False when the file cannot be opened.
  bool Open(const std::string& path);
  ~TraceWriter();
  bool IsOpen() const { return out_ != nullptr; }

 private:
  void Write(const std::string& line);
  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  int logSink_ = 0;
  int traceSink_ = 0;
  int sceneListener_ = 0;
};

}  // namespace tether::app
