#pragma once
// Owns one attempt at a level: makes sure the loaded scene is the one the stored level index asks for
// (build index = "currentLevel" mod the number of scenes), starts the level, wins it or ends it in game
// over, opens the window of each moment and raises the level events. Only a won level raises the stored
// index; loading the next scene is left to LoadCurrentLevel() (the restart button).
//
// States of one attempt: not started -> started -> won (final) or dead -> started again by a revive.
// A won level ignores GameOver; a dead one ignores LevelComplete until the player is revived.
#include <climits>
#include <functional>

#include "game/flow/i_effect_manager.h"
#include "game/flow/i_enemy_manager.h"
#include "game/flow/i_mission_manager.h"
#include "game/flow/i_player_character.h"
#include "game/flow/i_stats_manager.h"
#include "game/flow/scene_singleton.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace game::flow {

class GameManager : public SceneSingleton<GameManager> {
 public:
  // Forwards subscriptions to the player's own revive event; with no player they are skipped.
  class PlayerRevivedForward {
   public:
    explicit PlayerRevivedForward(GameManager& owner) : _owner(owner) {}
    template <class C>
    void Add(C* subscriber, void (C::*method)()) {
      if (platform::Event<>* e = _owner.PlayerRevivedEvent()) e->Add(subscriber, method);
    }
    template <class C>
    void Remove(C* subscriber, void (C::*method)()) {
      if (platform::Event<>* e = _owner.PlayerRevivedEvent()) e->Remove(subscriber, method);
    }
    // 0 when there is no player to subscribe to.
    int Add(std::function<void()> fn, const platform::Object* owner = nullptr) {
      platform::Event<>* e = _owner.PlayerRevivedEvent();
      return e ? e->Add(std::move(fn), owner) : 0;
    }
    void Remove(int id) {
      if (platform::Event<>* e = _owner.PlayerRevivedEvent()) e->Remove(id);
    }

   private:
    GameManager& _owner;
  };

  static constexpr const char* kCurrentLevelKey = "currentLevel";
  static constexpr const char* kTutorKey = "Tutor";
  static constexpr int kTargetFrameRate = 60;

  // Argument of all three: the current level index (for OnLevelComplete, the level just won).
  platform::Event<int> OnLevelStarted;
  platform::Event<int> OnLevelComplete;
  platform::Event<int> OnGameOver;
  // This level's statistics, mission, enemy registry and effects (level data: a reference to the component
  // that implements each). Any of them may be missing in a level that does without it; callers check.
  platform::Ref<IStatsManager> statsManager;
  platform::Ref<IMissionManager> missionManager;
  platform::Ref<IEnemyManager> enemyManager;
  platform::Ref<IEffectManager> effectManager;
  // Found in the scene at creation.
  platform::Ref<IPlayerCharacter> playerController;
  // Level data; nothing in the flow reads it.
  bool repeatLastLevel = true;
  // The permission passed with the last game over.
  bool isCanRevive = true;
  PlayerRevivedForward OnPlayerRevived{*this};

  static void Reflect(platform::TypeBuilder<GameManager>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Called when the first stage starts; once per scene.
  void LevelStart();
  void LevelComplete();
  void GameOver(bool canRevive);
  // Asks for the scene of CurrentLevel() at the end of this frame.
  void LoadCurrentLevel();

  static int CurrentLevel();
  static void SetCurrentLevel(int level);
  bool IsGameOver() const { return _isGameOver; }
  bool IsLevelStarted() const { return _isLevelStarted; }
  bool IsLevelComplete() const { return _isLevelComplete; }
  static bool IsTutorialComplete();
  // The loaded scene is not in the build list: play goes on in it whatever the stored level says.
  static bool IsFreePlay();
  int LevelCount() const { return _currentLevelCount; }

  // The build index of a level: the remainder of level / sceneCount, never negative; 0 without scenes.
  static int SceneIndexFor(int level, int sceneCount);

  // The player as its concrete type, or null.
  template <class T>
  T* Player() const {
    return dynamic_cast<T*>(playerController.Get());
  }
  // The manager behind one of the fields above as its concrete type, or null.
  template <class T, class I>
  static T* As(const platform::Ref<I>& manager) {
    return dynamic_cast<T*>(manager.Get());
  }

 private:
  platform::Event<>* PlayerRevivedEvent() const;
  void FindPlayer();
  void HandlePlayerRevived();

  int _currentLevelCount = 0;
  bool _isLevelComplete = false;
  bool _isGameOver = false;
  bool _isLevelStarted = false;
  // Start found the wrong scene and asked for the right one.
  bool _isRedirecting = false;
  platform::Ref<IPlayerCharacter> _subscribedPlayer;
};

}  // namespace game::flow
