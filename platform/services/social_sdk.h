#pragma once
// The social network's app events: initialise, report the app as activated, log named events.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class SocialSdk {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Without callbacks; a second initialisation is ignored.
  virtual void Initialize() = 0;
  // Calls before Initialize() are dropped.
  virtual void ActivateApp() = 0;
  virtual void LogEvent(std::string_view name, const Parameters& parameters = {}) = 0;
};

}  // namespace platform
