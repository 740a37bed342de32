#pragma once
// Turns a quick succession of enemy deaths into a combo: the first death starts it at 1, every further
// death within comboDuration seconds of the previous one adds 1 and restarts the window, and a full window
// without a death ends it. The window runs on game time, so slow motion stretches it in real time.
//
// Trace: "Combo" with "count" and "phase" ("start", "update" or "end").
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_handle.h"

namespace game::enemies {

class EnemyManager;

class EnemyComboManager : public platform::Component {
 public:
  platform::Event<int> OnComboStared;  // spelled so: the score window subscribes by this name
  platform::Event<int> OnComboUpdated;
  platform::Event<int> OnComboEnded;

  platform::Ref<EnemyManager> enemyManager;  // level data
  float comboDuration = 3;                   // level data, seconds
  int currentCombo = 0;                      // read-only
  // Level data kept for the content; nothing reads them.
  float awakeComboDuration = 0.3f;
  int minEnemyDeathCountToActivate = 2;

  static void Reflect(platform::TypeBuilder<EnemyComboManager>& t);

  void Start() override;
  void OnDestroy() override;

  void HandleEnemyDead();
  bool IsComboActivated() const { return _isComboActivated; }

 private:
  void StartWindow();
  void EndCombo();

  platform::TweenHandle _comboSequence;
  bool _isComboActivated = false;
  platform::Ref<EnemyManager> _subscribed;
  int _subscription = 0;
};

}  // namespace game::enemies
