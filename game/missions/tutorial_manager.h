#pragma once
// The level's tutorial: serves the tutorial segments and hint triggers listed in level data and those on
// its object and below it, owns the single hint window ("HintWindow") and, when the level is won, stores 1
// under "Tutor" (read by GameManager::IsTutorialComplete). Levels without one leave "Tutor" alone.
//
// A later hint replaces the text in the open window; a hint that arrives while the window is closing opens
// a new one, since the closing window is about to go. Entries listed twice are served once.
//
// Trace: "HintShown" with "text" (the hint), "HintHidden" with "text" (the hint that was showing).
#include <string>
#include <vector>

#include "game/missions/hint_trigger.h"
#include "game/missions/hint_window_base.h"
#include "game/missions/tutorial_segment.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::flow {
class GameManager;
}

namespace game::missions {

class TutorialManager : public platform::Component {
 public:
  static constexpr const char* kHintWindow = "HintWindow";

  std::vector<platform::Ref<TutorialSegment>> segments;  // level data, extended at start
  std::vector<platform::Ref<HintTrigger>> hintTriggers;  // level data, extended at start

  static void Reflect(platform::TypeBuilder<TutorialManager>& t);

  void Start() override;
  void OnDestroy() override;

  void UpdateHint(std::string text);
  void ClearHint();

  // The window that shows the hint now, or null (none opened yet, or it is gone or closing).
  HintWindowBase* HintWindow() const;

 private:
  void HandleLevelComplete(int level);

  platform::Ref<HintWindowBase> _hintWindow;
  platform::Ref<game::flow::GameManager> _game;
  std::vector<platform::Ref<HintTrigger>> _subscribedTriggers;
  std::vector<std::pair<platform::Ref<TutorialSegment>, std::pair<int, int>>> _segmentListeners;
  std::string _shownText;
};

}  // namespace game::missions
