/*
 * Requests the level load, then closes the windows; each step is skipped when its manager is
 * absent.
 */
#include "game/flow/restart_button.h"

#include "game/flow/game_manager.h"
#include "toolkit/windows/windows_manager.h"

namespace game::flow {

void RestartButton::OnClick() {
  if (GameManager* manager = GameManager::Instance.Get()) manager->LoadCurrentLevel();
  if (auto* windows = toolkit::windows::WindowsManager::Instance()) windows->CloseAllWindows();
}

}  // namespace game::flow
