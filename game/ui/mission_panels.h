#pragma once
// The panels windows host to show the mission: the start window's screen (stage marks and the mission
// number) and the frame of the end-of-level and stage windows (marks, progress and the mission number).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace platform {
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace game::ui {

class MissionStageIndicator;

// "mission 1" for level index 0.
std::string MissionCounterText(int levelIndex);

class MissionScreen : public platform::Component {
 public:
  enum class MissionScreenStates {};

  platform::Ref<platform::Text> currentMissionCounterText;
  std::string indicatorPrefab;  // template path of one stage mark
  platform::Ref<platform::RectTransform> indicatorsContainer;

  static void Reflect(platform::TypeBuilder<MissionScreen>& t);
  void Awake() override;

  void SetDeviceScreenState() {}
  void SetState() {}
  void UpdateVisualProgress(int) {}
};

class MissionFrame : public platform::Component {
 public:
  std::string indicatorPrefab;  // template path carrying a MissionStageIndicator
  platform::Ref<platform::RectTransform> indicatorContainer;
  platform::Ref<platform::Text> missionProgressText;
  platform::Ref<platform::Text> currentMissionCounterText;
  platform::Ref<platform::GameObject> activeBg;
  platform::Ref<platform::GameObject> inActiveBg;
  std::vector<platform::Ref<MissionStageIndicator>> missionStageIndicators;

  static void Reflect(platform::TypeBuilder<MissionFrame>& t);
  void Awake() override;

  void SetFrameState(bool state);
  void AddIndicators(int count);
  // From the stored stage index: passed stages complete, the current one in progress, the rest not started;
  // once every stage is passed, the passed ones read mission complete.
  void UpdateIndicators();
};

}  // namespace game::ui
