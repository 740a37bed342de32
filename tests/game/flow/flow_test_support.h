/*
 * Lets the level-flow tests run GameManager against scripted partners instead of the real player
 * and managers. RegisterTestTypes must run before a scene is loaded, since scene JSON creates the
 * fakes by their registered names. A test then drives the player's side by raising the revive
 * event, and reads the requests made to the managers from one ordered list.
 */
#pragma once
// Shared pieces of the level-flow tests: an in-memory preferences store, a stand-in player and a trace
// recorder.
#include <functional>
#include <string>
#include <vector>

#include "game/flow/flow_types.h"
#include "game/flow/i_effect_manager.h"
#include "game/flow/i_enemy_manager.h"
#include "game/flow/i_mission_manager.h"
#include "game/flow/i_player_character.h"
#include "game/flow/i_stats_manager.h"
#include "game/ui/ui_types.h"
#include "platform/core/component.h"
#include "platform/core/trace.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace game::flow::testing {

using PrefsGuard = tether::testing::ScopedMemoryPrefs;

// Plays the player's part with nothing but the revive event. The event is a public field, so tests
// can also count its subscribers.
class FakePlayer : public platform::Component, public IPlayerCharacter {
 public:
  platform::Event<> revived;
  platform::Event<>& OnPlayerRevivedEvent() override { return revived; }
  void Revive() { revived.Invoke(); }
};

// Stand-ins for the managers that higher folders implement; each records what was asked of it.
class FakeManagers : public platform::Component,
                     public IMissionManager,
                     public IEnemyManager,
                     public IEffectManager,
                     public IStatsManager {
 public:
  // Commands in the order they came. Queries and AddLevelMoney add no entry.
  std::vector<std::string> calls;
  platform::Event<> stageComplete, enemyDead;
  platform::Event<int> moneyChange;
  int money = 0;

  void CompleteCurrentStage() override { calls.push_back("CompleteCurrentStage"); }
  // The stage numbers agree with each other: of 3 stages, index 1 is current and 2 are not passed.
  int TotalStages() const override { return 3; }
  int CurrentMissionStageIndex() const override { return 1; }
  int NumberOfStagesNotPassed() const override { return 2; }
  platform::Event<>& OnStageCompleteEvent() override { return stageComplete; }

  int TotalNumberOfEnemies() const override { return 4; }
  int DeadEnemiesCount() const override { return 0; }
  platform::Event<>& OnSomeEnemyIsDeadEvent() override { return enemyDead; }

  // Calls done at once and ignores the duration, so whatever follows the fade runs inside this
  // call. The check matters because calling an empty std::function throws.
  void PlayFadeInEffectWithCustomDuration(float, std::function<void()> done) override {
    calls.push_back("FadeIn");
    if (done) done();
  }
  void PlayFadeOutEffectWitchCustomDuration(float, std::function<void()> done) override {
    calls.push_back("FadeOut");
    if (done) done();
  }
  void ActivateSlowMo(platform::Vector3) override { calls.push_back("ActivateSlowMo"); }

  int LvlMoney() const override { return money; }
  // Adds first, then raises the event with the new total: 5 added to 0 passes 5, not the change.
  void AddLevelMoney(int score) override { moneyChange.Invoke(money += score); }
  platform::Event<int>& OnMoneyChangeEvent() override { return moneyChange; }
  platform::GameObject* GetWorldUIIconGameObject(platform::RectTransform&) override { return nullptr; }
  int GetRopeLimit() const override { return 2; }
  float GetRopeLength() const override { return 7.5f; }
  void ShowLevelMoney() override { calls.push_back("ShowLevelMoney"); }
};

// Handed to SceneTestContext as its registration function. The strings are what scenes put in
// "type".
inline void RegisterTestTypes() {
  RegisterTypes();
  game::ui::RegisterTypes();  // the shipped windows' components
  platform::TypeRegistry::Global().Add<FakePlayer>("FakePlayer");
  platform::TypeRegistry::Global().Add<FakeManagers>("FakeManagers");
}

using TraceRecorder = tether::testing::TraceRecorder;

}  // namespace game::flow::testing
