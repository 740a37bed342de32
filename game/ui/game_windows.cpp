/*
 * Fills the game's windows from the current mission, the game manager and the stats manager, and
 * keeps them up to date through events. Mission panels share one path: a template path comes from
 * the mission or a default, LoadPanel finds the component on the template, and CopyInto puts a
 * copy into the window's container. The score and key card windows also hold world objects that
 * stand for their icons, obtained through WorldAnchor. Objects owned elsewhere are held as Refs
 * and tested before use, because they can disappear before the window does.
 */
#include "game/ui/game_windows.h"

#include "game/economy/stats_manager.h"
#include "game/flow/game_manager.h"
#include "game/interactables/key_card_controller.h"
#include "game/missions/mission_description.h"
#include "game/missions/mission_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/hud_widgets.h"
#include "game/ui/mission_panels.h"
#include "game/ui/off_screen_target_arrows.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "toolkit/timing/game_object_extensions.h"

namespace game::ui {

namespace {
using toolkit::windows::WindowController;

// Used when a mission names no template of its own.
constexpr const char* kDefaultMissionScreen = "UI/MissionScreen";
constexpr const char* kDefaultMissionFrame = "UI/MissionFrame";

std::string OrDefault(const std::string& path, const char* fallback) {
  return path.empty() ? fallback : path;
}

// Null both when the level has no mission manager and when the manager has no mission, so callers
// need a single test.
missions::MissionDescription* CurrentMission() {
  missions::MissionManager* manager = missions::MissionManager::OfLevel();
  return manager ? manager->Mission() : nullptr;
}

// The template `path` names and its component T; reported (naming the window and the mission field) and
// null when either is missing.
template <class T>
const T* LoadPanel(const std::string& path, const WindowController& window, const char* field) {
  // An empty path skips the load but still reaches the warning below.
  platform::GameObject* tpl = path.empty() ? nullptr : platform::Resources::Load(path);
  const T* panel = tpl ? tpl->GetComponent<T>() : nullptr;
  if (!panel)
    platform::Log::Warning("Window '" + window.WindowName() + "': the mission's '" + field + "' ('" + path +
                           "') names no template with the panel it needs");
  return panel;
}

// Null without a stats manager or without an icon; the windows' position getters then return null
// as well.
platform::GameObject* WorldAnchor(const platform::Ref<platform::RectTransform>& icon) {
  economy::StatsManager* stats = economy::StatsManager::Instance.Get();
  return stats && icon ? stats->GetWorldUIIconGameObject(*icon) : nullptr;
}

template <class T>
T* CopyInto(const T& source, const platform::Ref<platform::RectTransform>& container) {
  if (!container) return nullptr;
  // Emptying the container first makes a repeated load replace the old panel rather than stack a
  // second one on it.
  toolkit::timing::GameObjectExtensions::DestroyAllChildren(container->gameObject());
  platform::GameObject* copy = platform::Instantiate(source.gameObject(), &container->transform(), false);
  return copy->GetComponent<T>();
}
}  // namespace

// Shortens amounts from 1000 up to one decimal, cut off and not rounded: 999 stays "999", 1000
// gives "1.0k", and 1999 gives "1.9k" because 999 / 100 is 9. There is no larger unit, so 1250000
// gives "1250.0k". Negative values are below 1000 and are printed in full.
std::string FormatMoney(int value) {
  if (value < 1000) return std::to_string(value);
  return std::to_string(value / 1000) + "." + std::to_string((value % 1000) / 100) + "k";
}

// ---- StartWindow

void StartWindow::Reflect(platform::TypeBuilder<StartWindow>& t) {
  t.Base<WindowController>().Field("deviceScreenContainer", &StartWindow::deviceScreenContainer);
}

void StartWindow::Start() {
  // A screen already put in through LoadMissionScreen is kept. Without a mission the container is
  // left as it is, while the mission frame windows fall back to a default.
  if (loadedMissionScreen) return;
  if (missions::MissionDescription* mission = CurrentMission())
    if (const MissionScreen* screen = LoadPanel<MissionScreen>(
            OrDefault(mission->missionScreenPrefab, kDefaultMissionScreen), *this, "missionScreenPrefab"))
      LoadMissionScreen(*screen);
}

void StartWindow::LoadMissionScreen(const MissionScreen& screen) {
  loadedMissionScreen.Reset(CopyInto(screen, deviceScreenContainer));
}

// ---- ScoreWindow

void ScoreWindow::Reflect(platform::TypeBuilder<ScoreWindow>& t) {
  t.Base<WindowController>()
      .Field("scoreText", &ScoreWindow::scoreText)
      .Field("moneyIcon", &ScoreWindow::moneyIcon)
      .Field("keyCardIcon", &ScoreWindow::keyCardIcon)
      .Field("currentLevelText", &ScoreWindow::currentLevelText)
      .Field("missionBg", &ScoreWindow::missionBg)
      .Field("comboUI", &ScoreWindow::comboUI);
}

void ScoreWindow::Start() {
  _moneyIconWorldPos.Reset(WorldAnchor(moneyIcon));
  _keyCardIconWorldPos.Reset(WorldAnchor(keyCardIcon));
  economy::StatsManager* stats = economy::StatsManager::Instance.Get();
  // Without a stats manager the counter starts at 0 instead of keeping the template's text.
  UpdateMoneyCountText(stats ? stats->LvlMoney() : 0);
  UpdateCurrentLevelText();
  // The combo source is optional. Start and update share one handler, since both just refresh the
  // text, and `_combo` is set only after subscribing, so in OnDestroy a live `_combo` means there
  // are handlers to remove.
  if (flow::IEnemyCombo* combo = platform::FindObjectOfType<flow::IEnemyCombo>()) {
    combo->OnComboStartedEvent().Add(this, &ScoreWindow::ShowComboText);
    combo->OnComboUpdatedEvent().Add(this, &ScoreWindow::ShowComboText);
    combo->OnComboEndedEvent().Add(this, &ScoreWindow::HideComboText);
    _combo.Reset(combo);
  }
  missions::MissionManager* mission = missions::MissionManager::OfLevel();
  // An inactive mission manager is ignored: no listener is added and `_mission` stays empty, so
  // OnDestroy has nothing to undo.
  if (mission && mission->gameObject().ActiveInHierarchy()) {
    // The listener holds a Ref instead of `this`, so a stage start that arrives after the window
    // is gone does nothing. The returned handle is kept because a lambda cannot be named again for
    // removal.
    platform::Ref<ScoreWindow> self(this);
    _stageStartListener = mission->stageStart.AddListener([self] {
      if (self) self->OnStageStart();
    });
    _mission.Reset(mission);
  }
}

// Undoes what Start set up. The combo and mission objects may have been destroyed first, so each
// is fetched through its Ref and skipped when gone.
void ScoreWindow::OnDestroy() {
  if (platform::GameObject* anchor = _moneyIconWorldPos.Get()) platform::Engine::Get().Destroy(anchor);
  _moneyIconWorldPos.Reset();
  if (flow::IEnemyCombo* combo = _combo.Get()) {
    combo->OnComboStartedEvent().Remove(this, &ScoreWindow::ShowComboText);
    combo->OnComboUpdatedEvent().Remove(this, &ScoreWindow::ShowComboText);
    combo->OnComboEndedEvent().Remove(this, &ScoreWindow::HideComboText);
  }
  _combo.Reset();
  if (missions::MissionManager* mission = _mission.Get())
    mission->stageStart.RemoveListener(_stageStartListener);
  _mission.Reset();
}

// Null until Start has run, and afterwards if no anchor could be made.
platform::Transform* ScoreWindow::MoneyIconWorldPos() {
  return _moneyIconWorldPos ? &_moneyIconWorldPos->transform() : nullptr;
}

platform::Transform* ScoreWindow::KeyCardIconWorldPos() {
  return _keyCardIconWorldPos ? &_keyCardIconWorldPos->transform() : nullptr;
}

void ScoreWindow::UpdateMoneyCountText(int value) {
  // A closing window keeps its last amount while it goes away.
  if (IsClosing()) return;
  if (scoreText) scoreText->text = FormatMoney(value);
}

void ScoreWindow::UpdateCurrentLevelText() {
  if (currentLevelText) currentLevelText->text = MissionCounterText(flow::GameManager::CurrentLevel());
}

// The event's number is not used; the combo widget supplies its own text. A closing window ignores
// the event, so the widget does not reappear on it.
void ScoreWindow::ShowComboText(int) {
  if (IsClosing() || !comboUI) return;
  comboUI->EnableComboUI(true);
  comboUI->SetComboText();
}

void ScoreWindow::HideComboText(int) {
  if (IsClosing() || !comboUI) return;
  comboUI->Hide();
}

// The background is only switched on here, so later stages of the same mission find it already
// showing.
void ScoreWindow::OnStageStart() {
  if (missionBg) missionBg->SetActive(true);
}

// ---- windows with the mission frame

void MissionFrameWindow::Reflect(platform::TypeBuilder<MissionFrameWindow>& t) {
  t.Base<WindowController>().Field("missionFrameContainer", &MissionFrameWindow::missionFrameContainer);
}

void MissionFrameWindow::LoadMissionFrame(const MissionFrame& missionFrame) {
  loadedMissionFrame.Reset(CopyInto(missionFrame, missionFrameContainer));
  // The state is set on the copy, which leaves the shared template unchanged for other windows.
  // Without a container there is no copy and this step is skipped.
  if (MissionFrame* frame = loadedMissionFrame.Get()) frame->SetFrameState(FrameState());
}

void MissionFrameWindow::LoadCurrentMissionFrame() {
  // A level without a mission still shows its number in the default frame.
  missions::MissionDescription* mission = CurrentMission();
  // The default frame serves two cases: no mission at all, and a mission whose own path is empty.
  // A path that is set but wrong gets a warning, not the default.
  if (const MissionFrame* frame = LoadPanel<MissionFrame>(
          mission ? OrDefault(mission->missionFramePrefab, kDefaultMissionFrame) : kDefaultMissionFrame,
          *this, "missionFramePrefab"))
    LoadMissionFrame(*frame);
}

void VictoryWindow::Reflect(platform::TypeBuilder<VictoryWindow>& t) {
  t.Base<MissionFrameWindow>()
      .Field("stars", &VictoryWindow::stars)
      .Operation("UpdateStars", &VictoryWindow::UpdateStars);
}

void VictoryWindow::Start() {
  UpdateStars();
}

// Clears all stars before lighting the earned ones, so it can be run again after the result
// changes. With 3 stars and 2 earned, the stars at index 0 and 1 light up and index 2 stays
// unearned. More earned stars than slots are cut off by the size test.
void VictoryWindow::UpdateStars() {
  auto show = [](platform::GameObject& star, bool earned) {
    platform::Transform& t = star.transform();
    // Child 0 is the earned look and child 1 the unearned one; a star with fewer children shows
    // just what it has.
    if (t.ChildCount() > 0) t.GetChild(0)->gameObject().SetActive(earned);
    if (t.ChildCount() > 1) t.GetChild(1)->gameObject().SetActive(!earned);
  };
  for (auto& star : stars)
    if (star) show(*star, false);
  missions::MissionDescription* mission = CurrentMission();
  const int earned = mission ? mission->NumberOfStarsReceived() : 0;
  for (int i = 0; i < earned && i < static_cast<int>(stars.size()); ++i)
    if (platform::GameObject* star = stars[static_cast<size_t>(i)].Get()) show(*star, true);
}

void GameOverWindow::Reflect(platform::TypeBuilder<GameOverWindow>& t) {
  t.Base<MissionFrameWindow>().Operation("Revive", &GameOverWindow::Revive);
}

// The window closes even when there is no game manager or player to revive.
void GameOverWindow::Revive() {
  flow::GameManager* game = flow::GameManager::Instance.Get();
  if (auto* player = game ? game->Player<player::PlayerController>() : nullptr) player->RevivePlayer();
  CloseWindow();
}

void MissionStageCompleteWindow::Reflect(platform::TypeBuilder<MissionStageCompleteWindow>& t) {
  t.Base<MissionFrameWindow>();
}

void MissionStageCompleteWindow::Start() {
  // A frame loaded before Start, by a direct LoadMissionFrame call, is not replaced.
  if (!loadedMissionFrame) LoadCurrentMissionFrame();
}

// ---- KeyCardWindow

void KeyCardWindow::Reflect(platform::TypeBuilder<KeyCardWindow>& t) {
  t.Base<WindowController>()
      .Field("keyCardContainer", &KeyCardWindow::keyCardContainer)
      .Field("keyCardUIPrefab", &KeyCardWindow::keyCardUIPrefab)
      .Field("targetArrowsController", &KeyCardWindow::targetArrowsController)
      .Field("iconForWorldPoint", &KeyCardWindow::iconForWorldPoint)
      .Field("isSubscribed", &KeyCardWindow::isSubscribed)
      .Operation("Init", &KeyCardWindow::Init)
      .Operation("AddKeyCards", &KeyCardWindow::AddKeyCards)
      .Operation("UpdateIcons", &KeyCardWindow::UpdateIcons);
}

// The anchor is a separate object in the world, so it has to be destroyed explicitly along with
// the window.
void KeyCardWindow::OnDestroy() {
  if (platform::GameObject* anchor = _worldIconPoint.Get()) platform::Engine::Get().Destroy(anchor);
  _worldIconPoint.Reset();
}

platform::Transform* KeyCardWindow::WorldIconPoint() const {
  return _worldIconPoint ? &_worldIconPoint->transform() : nullptr;
}

void KeyCardWindow::Init() {
  // A second Init must not leave the first anchor behind under the camera.
  if (platform::GameObject* old = _worldIconPoint.Get()) platform::Engine::Get().Destroy(old);
  _worldIconPoint.Reset(WorldAnchor(iconForWorldPoint));
}

void KeyCardWindow::AddKeyCards(int count) {
  // Cleared ahead of the early returns, so the list never keeps cards from an earlier call.
  spawnedCardsList.clear();
  if (!keyCardContainer) return;
  toolkit::timing::GameObjectExtensions::DestroyAllChildren(keyCardContainer->gameObject());
  platform::GameObject* tpl = keyCardUIPrefab.empty() ? nullptr : platform::Resources::Load(keyCardUIPrefab);
  if (!tpl) {
    // Asking for no cards needs no template, so that case stays silent.
    if (count > 0)
      platform::Log::Warning("KeyCardWindow '" + WindowName() +
                             "': field 'keyCardUIPrefab' names no template ('" + keyCardUIPrefab + "')");
    return;
  }
  for (int i = 0; i < count; ++i) {
    platform::GameObject* copy = platform::Instantiate(*tpl, &keyCardContainer->transform(), false);
    KeyCardUI* card = copy->GetComponent<KeyCardUI>();
    // A copy without KeyCardUI still takes a place in the list, so that list index and position in
    // the container stay matched; UpdateIcons skips the empty entry.
    spawnedCardsList.emplace_back(card);
    if (card) card->ChangeVisual(false);
  }
}

// `count` is the total collected, not the number just added: UpdateIcons(2) marks cards 0 and 1,
// and a following UpdateIcons(3) marks and animates those two again along with card 2. A count
// beyond the list is cut to its size.
void KeyCardWindow::UpdateIcons(int count) {
  for (int i = 0; i < count && i < static_cast<int>(spawnedCardsList.size()); ++i) {
    KeyCardUI* card = spawnedCardsList[static_cast<size_t>(i)].Get();
    if (!card) continue;
    card->ChangeVisual(true);
    platform::Transform& t = card->transform();
    // The two steps run one after the other: the card grows to 1.5 over 0.2, then returns to 1.0
    // over another 0.2.
    platform::Tweens::NewSequence()
        ->Append(platform::Tweens::Scale(t, 1.5f, 0.2f))
        ->Append(platform::Tweens::Scale(t, 1.0f, 0.2f))
        ->SetTarget(&card->gameObject());
  }
}

void KeyCardWindow::InitArrows(const std::vector<platform::Transform*>& keyCards,
                               platform::EventList<bool>* keyCardsUsed, platform::Transform* doorCenter) {
  if (OffScreenTargetArrows* arrows = targetArrowsController.Get()) arrows->Init(keyCards);
  // The arrows get the new cards on each call, but the listener is added once, or a single event
  // would start the door search several times. A call without an event leaves the flag unset, so a
  // later call can still subscribe.
  if (isSubscribed || !keyCardsUsed) return;
  platform::Ref<KeyCardWindow> self(this);
  platform::Ref<platform::Transform> door(doorCenter);
  // The window and the door are held as Refs because the event may outlive either of them. The
  // arrows are looked up when the event fires, so a controller assigned later is the one used.
  keyCardsUsed->AddListener([self, door](bool used) {
    if (!used || !self) return;
    if (OffScreenTargetArrows* arrows = self->targetArrowsController.Get())
      arrows->StartLocateDoor(door.Get());
  });
  isSubscribed = true;
}

void KeyCardWindow::InitArrows(
    const std::vector<platform::Ref<game::interactables::KeyCardController>>& cards,
    platform::EventList<bool>& keyCardsUsed, platform::Transform* doorCenter) {
  // Cards that no longer exist are dropped, so the arrows receive only live transforms.
  std::vector<platform::Transform*> at;
  for (const auto& card : cards)
    if (game::interactables::KeyCardController* c = card.Get()) at.push_back(&c->transform());
  InitArrows(at, &keyCardsUsed, doorCenter);
}

// ---- small windows

void HintWindow::Reflect(platform::TypeBuilder<HintWindow>& t) {
  t.Base<game::missions::HintWindowBase>().Field("hintText", &HintWindow::hintText);
}

void HintWindow::SetHintText(const std::string& text) {
  // The base class gets the text too, even when this window has no text widget to show it.
  HintWindowBase::SetHintText(text);
  if (hintText) hintText->text = text;
}

void MissionWindow::Reflect(platform::TypeBuilder<MissionWindow>& t) {
  t.Base<WindowController>().Field("currentMissionIndexText", &MissionWindow::currentMissionIndexText);
}

void MissionWindow::Start() {
  if (currentMissionIndexText)
    currentMissionIndexText->text =
        std::to_string(static_cast<long long>(flow::GameManager::CurrentLevel()) + 1);
}

void TutorialStartWindow::Update() {
  // The count is tested first because touch 0 exists only while a finger is down. Only a touch
  // that begins now closes the window; a finger already resting on the screen when it opens does
  // not.
  if (platform::Input::TouchCount() > 0 && platform::Input::GetTouch(0).phase == platform::TouchPhase::Began)
    CloseWindow();
}

}  // namespace game::ui
