/*
 * Counts enemy deaths that follow each other closely and reports the start, growth and end of each
 * run through events. Start subscribes to the manager's death event, and HandleEnemyDead either
 * opens a combo or extends the running one. The time window is a tween sequence whose callback
 * calls EndCombo, so there is no per-frame polling.
 */
#include "game/enemies/enemy_combo_manager.h"

#include "game/enemies/enemy_manager.h"
#include "game/flow/level_data_checks.h"
#include "platform/core/trace.h"
#include "platform/tween/tweens.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

void EnemyComboManager::Reflect(platform::TypeBuilder<EnemyComboManager>& t) {
  t.Field("enemyManager", &EnemyComboManager::enemyManager)
      .Field("comboDuration", &EnemyComboManager::comboDuration)
      .Field("currentCombo", &EnemyComboManager::currentCombo)
      .Field("awakeComboDuration", &EnemyComboManager::awakeComboDuration)
      .Field("minEnemyDeathCountToActivate", &EnemyComboManager::minEnemyDeathCountToActivate);
}

void EnemyComboManager::Start() {
  RequireNonNegative("EnemyComboManager", gameObject(), "comboDuration", comboDuration, 3);
  if (EnemyManager* manager = enemyManager.Get()) {
    // The subscribed manager is kept apart from the public enemyManager field, so OnDestroy
    // removes the listener from the same object even if that field changes.
    _subscribed.Reset(manager);
    _subscription = manager->OnSomeEnemyIsDead.Add([this] { HandleEnemyDead(); }, this);
  }
}

void EnemyComboManager::OnDestroy() {
  if (EnemyManager* manager = _subscribed.Get()) manager->OnSomeEnemyIsDead.Remove(_subscription);
  _comboSequence.Kill();
}

void EnemyComboManager::HandleEnemyDead() {
  if (_isComboActivated) {
    // The old window must go first, or its callback would end the combo early. With comboDuration
    // 3, deaths at 10, 12 and 14 seconds count to 3 and the combo ends at 17.
    _comboSequence.Kill();
    StartWindow();
    ++currentCombo;
    platform::Trace::Emit("Combo", {{"count", currentCombo}, {"phase", std::string("update")}});
    OnComboUpdated.Invoke(currentCombo);
    return;
  }
  currentCombo = 1;
  _isComboActivated = true;
  platform::Trace::Emit("Combo", {{"count", currentCombo}, {"phase", std::string("start")}});
  OnComboStared.Invoke(1);
  StartWindow();
}

void EnemyComboManager::StartWindow() {
  platform::Ref<EnemyComboManager> self(this);
  platform::Sequence* window = platform::Tweens::NewSequence();
  window->AppendInterval(comboDuration);
  window->AppendCallback([self] {
    if (EnemyComboManager* c = self.Get()) c->EndCombo();
  });
  window->SetTarget(this);
  _comboSequence = window;
}

void EnemyComboManager::EndCombo() {
  _isComboActivated = false;
  platform::Trace::Emit("Combo", {{"count", currentCombo}, {"phase", std::string("end")}});
  OnComboEnded.Invoke(currentCombo);
  // Cleared only after the trace and the event, which both report the final count.
  currentCombo = 0;
}

}  // namespace game::enemies
