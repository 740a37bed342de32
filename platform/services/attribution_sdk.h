#pragma once
// Install attribution: told once per run that the game started, then about named events.
#include <string>
#include <string_view>

namespace platform {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warning, Error, Suppress };

struct AttributionConfig {
  std::string appToken{};  // secret: never logged or recorded in the clear
  AttributionEnvironment environment = AttributionEnvironment::Production;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = true;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  // Once per run; a second start is ignored.
  virtual void Start(const AttributionConfig& config) = 0;
  virtual bool IsStarted() const = 0;
  // Events before Start() are dropped.
  virtual void TrackEvent(std::string_view eventToken) = 0;
  // The application went to the background / came back.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

const char* ToString(AttributionEnvironment environment);
const char* ToString(AttributionLogLevel level);

}  // namespace platform
