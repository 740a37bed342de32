/*
 * Stores log lines in memory and passes each on to stderr and the registered sinks. All state sits
 * in one shared object, and Info, Warning and Error funnel into Write. Debug lines take a separate
 * path that stores nothing and has its own sinks and recursion guard.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {
struct LogState {
  std::vector<LogLine> lines;
  std::vector<std::pair<int, Log::Sink>> sinks;
  std::vector<std::pair<int, Log::DebugSink>> debugSinks;
  int nextSink = 1;
  bool echo = false;
  bool writing = false;
  bool writingDebug = false;
};
// Built on first use, so logging also works while other static objects are being constructed.
LogState& State() {
  static LogState s;
  return s;
}
// Keeps memory bounded on long runs; tests read far fewer lines than this.
constexpr size_t kMaxLines = 100000;
}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  // Dropping half at once keeps the costly shift rare: at 100000 lines the oldest 50000 go, and
  // 50001 remain after the new one is added.
  if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    const char* tag = level == LogLevel::Error ? "error" : (level == LogLevel::Warning ? "warning" : "info");
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  }
  if (s.writing) return;  // a sink that logs must not recurse forever
  s.writing = true;
  // Iterates over a copy, so a sink may add or remove sinks while it runs; the change takes effect
  // from the next delivery.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(s.lines.back());
  s.writing = false;
}

void Log::Debug(std::string_view text) {
  auto& s = State();
  if (s.echo) std::fprintf(stderr, "[debug] %.*s\n", static_cast<int>(text.size()), text.data());
  // A separate flag from `writing`, so a debug line written by an ordinary sink still reaches the
  // debug sinks.
  if (s.writingDebug) return;
  s.writingDebug = true;
  auto sinks = s.debugSinks;
  for (auto& [id, sink] : sinks) sink(text);
  s.writingDebug = false;
}

const std::vector<LogLine>& Log::Lines() {
  return State().lines;
}

bool Log::Contains(std::string_view fragment, LogLevel level) {
  for (auto& l : State().lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool Log::Contains(std::string_view fragment) {
  for (auto& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::Clear() {
  State().lines.clear();
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  s.sinks.emplace_back(s.nextSink, std::move(sink));
  // Both kinds of sink draw ids from this counter, so an id is never shared between them.
  return s.nextSink++;
}

void Log::RemoveSink(int id) {
  auto& v = State().sinks;
  // An unknown id removes nothing.
  std::erase_if(v, [id](auto& p) { return p.first == id; });
}

int Log::AddDebugSink(DebugSink sink) {
  auto& s = State();
  s.debugSinks.emplace_back(s.nextSink, std::move(sink));
  return s.nextSink++;
}

void Log::RemoveDebugSink(int id) {
  std::erase_if(State().debugSinks, [id](auto& p) { return p.first == id; });
}

void Log::SetEcho(bool echo) {
  State().echo = echo;
}

}  // namespace platform
