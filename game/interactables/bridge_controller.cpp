/*
 * Lowers and lifts the bridge with a single tween on the movable part's local height and switches
 * the barriers along with it. The trigger's enter and exit events maintain the list of enemies on
 * the bridge, and BlockBridge kills those still alive. Start, BlockBridge and OpenBridge all pass
 * through SetStartState, so whichever comes first records the resting pose before anything moves.
 */
#include "game/interactables/bridge_controller.h"

#include <algorithm>

#include "game/capture/collider_listener.h"
#include "game/enemies/enemy_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::interactables {

void BridgeController::Reflect(platform::TypeBuilder<BridgeController>& t) {
  t.Base<BossFigthInterectableObject>()
      .Field("startBridgeState", &BridgeController::startBridgeState)
      .Field("movable", &BridgeController::movable)
      .Field("moveDownDuration", &BridgeController::moveDownDuration)
      .Field("pushDownForce", &BridgeController::pushDownForce)
      .Field("collidersToChange", &BridgeController::collidersToChange)
      .Field("passengersContainer", &BridgeController::passengersContainer)
      .Field("enterTrigger", &BridgeController::enterTrigger);
}

void BridgeController::Start() {
  if (game::capture::ColliderListener* trigger = enterTrigger.Get()) {
    trigger->OnTriggerEnterEvent.Add(this, &BridgeController::OnEnter);
    trigger->OnTriggerExitEvent.Add(this, &BridgeController::OnExit);
    _subscribedTrigger.Reset(trigger);
  }
  SetStartState();
}

void BridgeController::SetStartState() {
  // A room may block its bridge in the frame that made it, before Start: the resting pose is taken then.
  if (_hasStartState) return;
  _hasStartState = true;
  if (platform::Transform* m = movable.Get()) {
    _defaultPos = m->LocalPosition();
    platform::Vector3 p = _defaultPos;
    // Only the placed position is lowered, not _defaultPos: with a resting height of 2 and a force
    // of 1 the bridge starts at 1, and opening lifts it to 2.
    if (!startBridgeState) p.y -= pushDownForce;
    m->SetLocalPosition(p);
  }
  SetBarriers(!startBridgeState);
}

void BridgeController::OnDestroy() {
  if (game::capture::ColliderListener* trigger = _subscribedTrigger.Get()) {
    trigger->OnTriggerEnterEvent.Remove(this, &BridgeController::OnEnter);
    trigger->OnTriggerExitEvent.Remove(this, &BridgeController::OnExit);
  }
  _subscribedTrigger.Reset();
}

void BridgeController::MoveToY(float y, float duration) {
  // The running tween is stopped first, or two would drive the same height at once.
  _bridgeTween.Kill();
  if (platform::Transform* m = movable.Get())
    _bridgeTween = platform::Tweens::LocalMoveY(*m, y, duration)->SetTarget(&gameObject());
}

void BridgeController::SetBarriers(bool active) {
  for (auto& barrier : collidersToChange)
    if (platform::GameObject* go = barrier.Get()) go->SetActive(active);
}

void BridgeController::BlockBridge() {
  // Has to come before the height is read below, because on a first call it may itself shift the
  // movable part.
  SetStartState();
  // The target counts from the present height: blocked while rising through -0.5 with a force of
  // 1, the bridge heads for -1.5.
  if (platform::Transform* m = movable.Get()) MoveToY(m->LocalPosition().y - pushDownForce, moveDownDuration);
  // Barriers switch at once, while the bridge takes moveDownDuration to arrive; opening works the
  // same way.
  SetBarriers(true);
  platform::Trace::Emit("BridgeBlocked", {{"bridge", gameObject().Name()}});
  // KillEnemy raises events that may move enemies on or off the bridge: work on a copy.
  for (game::enemies::EnemyController* enemy : Enemies()) {
    platform::Ref<game::enemies::EnemyController> ref(enemy);
    // Tested again because the kill of an earlier enemy in the list may already have ended this
    // one.
    if (ref && !ref->IsDead()) ref->KillEnemy();
  }
}

void BridgeController::OpenBridge() {
  SetStartState();
  MoveToY(_defaultPos.y, moveDownDuration);
  SetBarriers(false);
  platform::Trace::Emit("BridgeOpened", {{"bridge", gameObject().Name()}});
}

// Filters on reading, since an entry can outlive its enemy: entries are removed only in OnEnter
// and OnExit.
std::vector<game::enemies::EnemyController*> BridgeController::Enemies() const {
  std::vector<game::enemies::EnemyController*> living;
  for (const Passenger& p : _enemies)
    if (game::enemies::EnemyController* e = p.enemy.Get(); e && !e->IsDead()) living.push_back(e);
  return living;
}

void BridgeController::OnEnter(platform::Collider& other) {
  auto* enemy = other.gameObject().GetComponent<game::enemies::EnemyController>();
  if (!enemy) return;
  // Entries whose enemy object is gone can no longer be matched by an exit, so they are swept out
  // here.
  std::erase_if(_enemies, [](const Passenger& p) { return !p.enemy; });
  auto it = std::find_if(_enemies.begin(), _enemies.end(),
                         [enemy](const Passenger& p) { return p.enemy == enemy; });
  if (it != _enemies.end()) {
    ++it->colliders;
    return;
  }
  _enemies.push_back({platform::Ref<game::enemies::EnemyController>(enemy), 1});
}

void BridgeController::OnExit(platform::Collider& other) {
  auto* enemy = other.gameObject().GetComponent<game::enemies::EnemyController>();
  if (!enemy) return;
  auto it = std::find_if(_enemies.begin(), _enemies.end(),
                         [enemy](const Passenger& p) { return p.enemy == enemy; });
  // An enemy with two colliders counts 1, then 2 on entering; the first exit leaves 1 and keeps it
  // listed, the second reaches 0 and removes it. An exit without an entry is ignored.
  if (it != _enemies.end() && --it->colliders <= 0) _enemies.erase(it);
}

}  // namespace game::interactables
