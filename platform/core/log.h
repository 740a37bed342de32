#pragma once
// The engine log: error and information lines kept for tests and the trace, and echoed to sinks. Debug
// lines are a channel of their own: echoed and shown to debug sinks, never kept in Lines() nor passed to
// the sinks above, so a line written every frame cannot crowd out the level events.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text);

  // Everything logged since the last Clear(), oldest first.
  static const std::vector<LogLine>& Lines();
  static bool Contains(std::string_view fragment, LogLevel level);
  static bool Contains(std::string_view fragment);
  static void Clear();

  // A sink sees every line as it is written. Returns an id for RemoveSink.
  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  using DebugSink = std::function<void(std::string_view)>;
  static int AddDebugSink(DebugSink sink);
  static void RemoveDebugSink(int id);
  // Lines also go to stderr unless turned off (tests keep output quiet).
  static void SetEcho(bool echo);
};

}  // namespace platform
