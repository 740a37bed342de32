#pragma once
// The game's windows, each opened by its template's name through the window system.
#include <string>
#include <vector>

#include "game/economy/i_money_counter.h"
#include "game/flow/i_enemy_combo.h"
#include "game/flow/i_key_card_icon.h"
#include "game/flow/i_mission_frame_host.h"
#include "game/interactables/i_key_card_counter.h"
#include "game/missions/hint_window_base.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "toolkit/windows/window_controller.h"

namespace platform {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace platform

namespace game::missions {
class MissionManager;
}

namespace game::ui {

class ComboUIHandler;
class KeyCardUI;
class MissionFrame;
class MissionScreen;
class OffScreenTargetArrows;

// 999 -> "999", 1999 -> "1.9k", 15049 -> "15.0k": cut to one decimal, never rounded.
std::string FormatMoney(int value);

// "NewMissionStartWindow" / "StartWindow": hosts the mission screen.
class StartWindow : public toolkit::windows::WindowController {
 public:
  platform::Ref<platform::RectTransform> deviceScreenContainer;
  platform::Ref<MissionScreen> loadedMissionScreen;

  static void Reflect(platform::TypeBuilder<StartWindow>& t);
  // Shows the current mission's screen when nobody loaded one before the first frame.
  void Start() override;
  void LoadMissionScreen(const MissionScreen& screen);
};

// The in-level score bar: money, mission number, combo badge; the icons collected objects fly to.
class ScoreWindow : public toolkit::windows::WindowController,
                    public economy::IMoneyCounter,
                    public flow::IKeyCardIcon {
 public:
  platform::Ref<platform::Text> scoreText;
  platform::Ref<platform::RectTransform> moneyIcon;
  platform::Ref<platform::RectTransform> keyCardIcon;
  platform::Ref<platform::Text> currentLevelText;
  platform::Ref<platform::GameObject> missionBg;
  platform::Ref<ComboUIHandler> comboUI;
  platform::Ref<platform::GameObject> _moneyIconWorldPos;
  platform::Ref<platform::GameObject> _keyCardIconWorldPos;

  static void Reflect(platform::TypeBuilder<ScoreWindow>& t);
  void Start() override;
  void OnDestroy() override;

  platform::RectTransform* MoneyIcon() const { return moneyIcon.Get(); }
  platform::Transform* MoneyIconWorldPos() override;
  platform::Transform* KeyCardIconWorldPos() override;
  // A closing window (across a restart or a stage fade) keeps what it shows.
  void UpdateMoneyCountText(int value) override;
  void UpdateCurrentLevelText();
  void ShowComboText(int value);
  void HideComboText(int value);
  void OnStageStart();

 private:
  platform::Ref<flow::IEnemyCombo> _combo;
  platform::Ref<missions::MissionManager> _mission;
  int _stageStartListener = 0;
};

// Shared by the windows that show the mission frame.
class MissionFrameWindow : public toolkit::windows::WindowController, public flow::IMissionFrameHost {
 public:
  platform::Ref<platform::RectTransform> missionFrameContainer;
  platform::Ref<MissionFrame> loadedMissionFrame;

  static void Reflect(platform::TypeBuilder<MissionFrameWindow>& t);
  void LoadMissionFrame(const MissionFrame& missionFrame);
  void LoadCurrentMissionFrame() override;

 protected:
  // The look the frame takes once loaded: active between stages, inactive at the end of the level.
  virtual bool FrameState() const { return false; }
};

class VictoryWindow : public MissionFrameWindow {
 public:
  std::vector<platform::Ref<platform::GameObject>> stars;

  static void Reflect(platform::TypeBuilder<VictoryWindow>& t);
  void Start() override;
  // Child 0 of a star is its earned look, child 1 the unearned one.
  void UpdateStars();
};

class GameOverWindow : public MissionFrameWindow {
 public:
  static void Reflect(platform::TypeBuilder<GameOverWindow>& t);
  void Revive();
};

class MissionStageCompleteWindow : public MissionFrameWindow {
 public:
  static void Reflect(platform::TypeBuilder<MissionStageCompleteWindow>& t);
  // Shows the current mission's frame when nobody loaded one before the first frame.
  void Start() override;

 protected:
  bool FrameState() const override { return true; }
};

// The row of keycard icons and the arrows to the keycards and then the door.
class KeyCardWindow : public toolkit::windows::WindowController, public game::interactables::IKeyCardWindow {
 public:
  platform::Ref<platform::RectTransform> keyCardContainer;
  std::string keyCardUIPrefab;  // template path of one KeyCardUI
  platform::Ref<OffScreenTargetArrows> targetArrowsController;
  platform::Ref<platform::RectTransform> iconForWorldPoint;
  std::vector<platform::Ref<KeyCardUI>> spawnedCardsList;
  platform::Ref<platform::GameObject> _worldIconPoint;
  bool isSubscribed = false;

  static void Reflect(platform::TypeBuilder<KeyCardWindow>& t);
  void OnDestroy() override;

  platform::Transform* WorldIconPoint() const;
  void Init() override;
  void AddKeyCards(int count) override;
  // Lights and pulses each of the first `count` cards, those already lit included.
  void UpdateIcons(int count) override;
  platform::Transform* KeyCardIconWorldPos() override { return WorldIconPoint(); }
  // `keyCardsUsed` called with true turns the arrows to the door; the listener is added once.
  void InitArrows(const std::vector<platform::Transform*>& keyCards, platform::EventList<bool>* keyCardsUsed,
                  platform::Transform* doorCenter);
  void InitArrows(const std::vector<platform::Ref<game::interactables::KeyCardController>>& cards,
                  platform::EventList<bool>& keyCardsUsed, platform::Transform* doorCenter) override;
};

// The tutorials' hint window ("HintWindow", "TutorialWindow"): one line of text in its label.
class HintWindow : public game::missions::HintWindowBase {
 public:
  platform::Ref<platform::Text> hintText;
  static void Reflect(platform::TypeBuilder<HintWindow>& t);
  void SetHintText(const std::string& text) override;
};

class MissionWindow : public toolkit::windows::WindowController {
 public:
  platform::Ref<platform::Text> currentMissionIndexText;
  static void Reflect(platform::TypeBuilder<MissionWindow>& t);
  void Start() override;
};

// Closes at the first new touch, also while it is closing.
class TutorialStartWindow : public toolkit::windows::WindowController {
 public:
  static void Reflect(platform::TypeBuilder<TutorialStartWindow>& t) {
    t.Base<toolkit::windows::WindowController>();
  }
  void Update() override;
};

class FadeWindow : public toolkit::windows::WindowController {
 public:
  static void Reflect(platform::TypeBuilder<FadeWindow>& t) { t.Base<toolkit::windows::WindowController>(); }
};

}  // namespace game::ui
