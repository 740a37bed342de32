/*
 * Opens and closes the tutorial's window and emits a matching trace for each, keeping the shown
 * text in _shownText because the hide trace comes after the window has been told to close.
 */
#include "game/missions/tutorial.h"

#include "platform/core/trace.h"
#include "toolkit/windows/windows_manager.h"

namespace game::missions {

void Tutorial::Reflect(platform::TypeBuilder<Tutorial>& t) {
  t.Field("hintText", &Tutorial::hintText);
}

void Tutorial::CreateTutorialWindowWithHint(const std::string& hint) {
  HintWindowBase* window = toolkit::windows::WindowsManager::Create<HintWindowBase>(kTutorialWindow);
  _hintWindow.Reset(window);
  if (!window) return;
  window->SetHintText(hint);
  _shownText = hint;
  platform::Trace::Emit("HintShown", {{"text", _shownText}});
}

void Tutorial::CloseTutorialWindow() {
  HintWindowBase* window = _hintWindow.Get();
  // While a close is already running, a second call must not emit HintHidden again.
  if (!window || window->IsClosing()) return;
  window->CloseWindow();
  platform::Trace::Emit("HintHidden", {{"text", _shownText}});
}

}  // namespace game::missions
