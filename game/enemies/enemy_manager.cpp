/*
 * Keeps the list of the level's enemies, counts their deaths and drives a global shader wave.
 * Enemies arrive through Register until Start closes the list, and through Join after that. Start
 * subscribes to every listed enemy in one pass, while later joiners are subscribed one by one.
 * Each death runs through HandleEnemyDead to SetDeadEnemiesCount, which updates the count before
 * raising the event.
 */
#include "game/enemies/enemy_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/enemies/enemy_controller.h"
#include "game/flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/render/shader.h"

namespace game::enemies {

void PublishClawBend(float value) {
  platform::Shader::SetGlobalFloat(EnemyManager::kClawBend, value);
}

void EnemyManager::Reflect(platform::TypeBuilder<EnemyManager>& t) {
  t.Field("comboManager", &EnemyManager::comboManager).Field("clawingSpeed", &EnemyManager::clawingSpeed);
}

void EnemyManager::Awake() {
  SearchScene();
}

void EnemyManager::Start() {
  // Rooms placed by a generator after this manager's creation are in the scene by now.
  SearchScene();
  _listClosed = true;
  for (auto& ref : enemies)
    if (EnemyController* enemy = ref.Get()) SubscribeDeath(*enemy);
}

void EnemyManager::SubscribeDeath(EnemyController& enemy) {
  platform::Ref<EnemyController> held(&enemy);
  int id = enemy.onEnemyDead.AddListener([this, held] {
    if (EnemyController* e = held.Get()) HandleEnemyDead(*e);
  });
  // The listener id is stored with its enemy because RemoveListener needs both in OnDestroy.
  _subscriptions.push_back({held, id});
}

void EnemyManager::Join(EnemyController& enemy) {
  // An enemy already listed is left alone; a second subscription would count its death twice.
  for (auto& e : enemies)
    if (e.Get() == &enemy) return;
  enemies.emplace_back(&enemy);
  // Before the first frame Start() subscribes every listed enemy.
  if (_listClosed) SubscribeDeath(enemy);
}

void EnemyManager::JoinInScene(EnemyController& enemy) {
  if (EnemyManager* manager = SceneManager()) manager->Join(enemy);
}

void EnemyManager::Update() {
  PublishClawBend(ClawBend(platform::Time::GameTime() * static_cast<float>(clawingSpeed)));
}

void EnemyManager::OnDestroy() {
  // The listeners capture this manager by raw pointer, so they must be removed from enemies that
  // outlive it. Enemies already gone are skipped through their Ref.
  for (auto& s : _subscriptions)
    if (EnemyController* e = s.enemy.Get()) e->onEnemyDead.RemoveListener(s.id);
  _subscriptions.clear();
}

void EnemyManager::Register(EnemyController& enemy) {
  if (_listClosed) return;
  for (auto& e : enemies)
    if (e.Get() == &enemy) return;
  enemies.emplace_back(&enemy);
}

// Prefers the manager that the GameManager refers to and searches the scene, inactive objects
// included, only when that gives none. The result may be null, and callers check for it.
EnemyManager* EnemyManager::SceneManager() {
  EnemyManager* manager = nullptr;
  if (game::flow::GameManager* game = game::flow::GameManager::Instance.Get())
    manager = game::flow::GameManager::As<EnemyManager>(game->enemyManager);
  if (!manager) manager = platform::Engine::Get().FindObjectOfType<EnemyManager>(true);
  return manager;
}

void EnemyManager::RegisterInScene(EnemyController& enemy) {
  if (EnemyManager* manager = SceneManager()) manager->Register(enemy);
}

void EnemyManager::SearchScene() {
  // Finding enemies that registered themselves earlier is harmless, because Register drops
  // duplicates.
  for (EnemyController* enemy : platform::Engine::Get().FindObjectsOfType<EnemyController>(true))
    Register(*enemy);
}

void EnemyManager::HandleEnemyDead(EnemyController& enemy) {
  SetDeadEnemiesCount(deadEnemiesCount + 1, enemy);
}

void EnemyManager::SetDeadEnemiesCount(int count, const EnemyController& enemy) {
  deadEnemiesCount = count;
  platform::Trace::Emit("OnSomeEnemyIsDead", {{"enemy", enemy.gameObject().Name()}, {"count", count}});
  OnSomeEnemyIsDead.Invoke();
}

// A triangle wave with period 1 in u, first built between -1 and 1 and then scaled. At u = 0 the
// triangle is -1 and the result -0.35; at 0.25 it is 0 and gives 0.2; at 0.5 it is 1 and gives
// 0.75.
float EnemyManager::ClawBend(float u) {
  const float triangle = std::fabs(2 * (u - std::floor(u + 0.5f))) * 2 - 1;
  return (triangle + 1) * 1.1f * 0.5f - 0.35f;
}

// Linear and not clamped: 5 from 0..10 to 0..1 gives 0.5, and 20 gives 2. The two ends of the
// source range must differ, as their difference is the divisor.
float EnemyManager::Remap(float s, float fromRangeStart, float fromRangeEnd, float toRangeStart,
                          float toRangeEnd) {
  return (s - fromRangeStart) * (toRangeEnd - toRangeStart) / (fromRangeEnd - fromRangeStart) + toRangeStart;
}

}  // namespace game::enemies
