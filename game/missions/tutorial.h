#pragma once
// Base of tutorials that explain something in a window of their own ("TutorialWindow"). Subclasses open
// and close it and call TutorialComplete() when done, which raises OnComplete.
//
// Trace: "HintShown" / "HintHidden" with "text", as for the hint window.
#include <string>

#include "game/missions/hint_window_base.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::missions {

class Tutorial : public platform::Component {
 public:
  static constexpr const char* kTutorialWindow = "TutorialWindow";

  platform::Event<> OnComplete;
  std::string hintText;  // level data

  static void Reflect(platform::TypeBuilder<Tutorial>& t);

  bool IsComplete() const { return _isComplete; }
  HintWindowBase* Window() const { return _hintWindow.Get(); }

 protected:
  virtual void TutorialComplete() { OnComplete.Invoke(); }
  void CreateTutorialWindowWithHint(const std::string& hint);
  void CloseTutorialWindow();

  platform::Ref<HintWindowBase> _hintWindow;
  bool _isComplete = false;

 private:
  std::string _shownText;
};

}  // namespace game::missions
