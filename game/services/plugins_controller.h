#pragma once
// Placed in every level: the first one of a run starts the outside SDKs (attribution, analytics, social);
// every one writes the level events to the log and asks for a store review after the chosen level.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::services {

class PluginsController : public platform::Component {
 public:
  static constexpr const char* kLevelStart = "Level Start";
  static constexpr const char* kLevelComplete = "Level Complete";
  static constexpr const char* kLevelRestart = "Level Restart";
  static constexpr const char* kGameOver = "Game Over";

  // Level data.
  std::string analyticsTemplate;  // template path of the analytics SDK's settings object
  int ReviewTrigger = 0;          // index of the level whose completion asks for a review

  static void Reflect(platform::TypeBuilder<PluginsController>& t);

  void Start() override;
  void OnDestroy() override;

 private:
  void InitAttribution(const std::string& token);
  void OnLevelStart(int level);
  void OnLevelComplete(int level);
  void OnGameOver(int level);
  void OnRevived();
  static void LogEvent(const char* name, int level);
  bool _subscribed = false;
};

}  // namespace game::services
