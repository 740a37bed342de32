/*
 * Lets developers jump to any scene of the build or wipe the saved progress. The active flag of
 * mainContainer is the single open or closed state: the toggle key and the Close button flip it,
 * and the overlay draws only while it is set. Level buttons come in two forms, overlay ones
 * redrawn on each pass and template copies made once in Start. Both end in JumpToLevel, which
 * stores the level before asking the game manager to load it.
 */
#include "game/services/debug_window.h"

#include <string>

#include "game/flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/debug_panels.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "toolkit/windows/windows_manager.h"

namespace game::services {

namespace {
constexpr const char* kStageKey = "levelStageIndex";
}

void DebugWindow::Reflect(platform::TypeBuilder<DebugWindow>& t) {
  t.Base<toolkit::windows::WindowController>()
      .Field("mainContainer", &DebugWindow::mainContainer)
      .Field("buttonsContainer", &DebugWindow::buttonsContainer)
      .Field("buttonPrefab", &DebugWindow::buttonPrefab)
      .Field("toggleKey", &DebugWindow::toggleKey)
      .Operation("ShowMainContainer", &DebugWindow::ShowMainContainer)
      .Operation("ResetGame", &DebugWindow::ResetGame);
}

void DebugWindow::Awake() {
  WindowController::Awake();
  // Without a container from a template, an empty inactive child takes its place, purely to carry
  // the open or closed flag. Inactive means the panel starts closed.
  if (!mainContainer) {
    platform::GameObject* contents = platform::GameObject::Create("MainContainer");
    contents->transform().SetParent(&transform(), false);
    contents->SetActive(false);
    mainContainer.Reset(contents);
  }
  platform::DebugPanels::Add(this, [this](platform::DebugUi& ui) { DrawPanel(ui); });
}

DebugWindow* DebugWindow::Spawn(bool open) {
  platform::GameObject* holder = platform::GameObject::Create("DebugWindow");
  auto* window = holder->AddComponent<DebugWindow>();
  platform::DontDestroyOnLoad(holder);
  // ShowMainContainer is a toggle, so it opens the window only because Awake creates the container
  // inactive. Before Awake has run there is no container and the call would do nothing.
  if (open) window->ShowMainContainer();
  return window;
}

void DebugWindow::Update() {
  if (platform::Input::GetKeyDown(toggleKey)) ShowMainContainer();
}

void DebugWindow::DrawPanel(platform::DebugUi& ui) {
  if (!IsShow()) return;
  if (ui.Begin("Debug")) {
    auto& scenes = platform::Engine::Get().Service<platform::SceneManager>();
    ui.Text("Level " + std::to_string(game::flow::GameManager::CurrentLevel()) + ", scene " +
            std::to_string(scenes.ActiveSceneIndex()) + " of " + std::to_string(scenes.SceneCount()));
    for (int i = 0; i < scenes.SceneCount(); ++i) {
      // Starts a new row at every fourth button: with six scenes, 0 to 3 share the first row and 4
      // and 5 the second.
      if (i % 4 != 0) ui.SameLine();
      if (ui.Button("Level " + std::to_string(i))) JumpToLevel(i);
    }
    ui.Separator();
    if (ui.Button("Reset game")) ResetGame();
    ui.SameLine();
    // The toggle can serve as Close because this panel is drawn only while the container is
    // active.
    if (ui.Button("Close")) ShowMainContainer();
  }
  // Stands outside the if because Dear ImGui wants End for each Begin, even when Begin returns
  // false.
  ui.End();
}

void DebugWindow::Start() {
  platform::GameObject* tpl = buttonPrefab.empty() ? nullptr : platform::Resources::Load(buttonPrefab);
  platform::Transform* container = buttonsContainer.Get();
  const int scenes = platform::Engine::Get().Service<platform::SceneManager>().SceneCount();
  // A missing template or container ends the loop before its first pass, leaving just the
  // overlay's buttons.
  for (int i = 0; tpl && container && i < scenes; ++i) {
    platform::GameObject* copy = platform::Instantiate(*tpl, container);
    copy->SetName("Level " + std::to_string(i));
    if (auto* label = copy->GetComponentInChildren<platform::Text>(true))
      label->text = "Level " + std::to_string(i);
    // The index is captured by value, so each button keeps its own level after the loop has moved
    // on.
    if (auto* button = copy->GetComponent<platform::Button>())
      button->onClick.AddListener([this, i] { JumpToLevel(i); });
  }
  if (auto* windows = toolkit::windows::WindowsManager::Instance()) windows->MakeWindowOnTop(*this);
}

bool DebugWindow::IsShow() const {
  return mainContainer && mainContainer->ActiveSelf();
}

void DebugWindow::ShowMainContainer() {
  if (platform::GameObject* c = mainContainer.Get()) c->SetActive(!c->ActiveSelf());
}

void DebugWindow::JumpToLevel(int level) {
  // The stored stage belongs to the level being left: a jump starts the new one from its first stage.
  platform::Prefs::SetInt(kStageKey, 0);
  // Must come before LoadCurrentLevel, which is given no level and relies on the stored one.
  // Without a game manager the choice is still stored, but nothing loads.
  game::flow::GameManager::SetCurrentLevel(level);
  platform::Trace::Emit("DebugJump", {{"level", level}});
  if (auto* windows = toolkit::windows::WindowsManager::Instance()) windows->CloseAllWindows();
  if (auto* gm = game::flow::GameManager::Instance.Get()) gm->LoadCurrentLevel();
}

void DebugWindow::ResetGame() {
  // Clears every stored preference, the stage index included, before the reload, so the level does
  // not start from old progress.
  platform::Prefs::DeleteAll();
  if (auto* windows = toolkit::windows::WindowsManager::Instance()) windows->CloseAllWindows();
  if (auto* gm = game::flow::GameManager::Instance.Get()) gm->LoadCurrentLevel();
}

}  // namespace game::services
