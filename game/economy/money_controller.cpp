/*
 * Takes a coin from pickup to removal. Collect books the money at once and remembers the new
 * total, then either tweens the coin to the counter's icon or, with no icon, goes straight to
 * Arrive. Arrive plays the particles, shows the remembered total and destroys the coin. The
 * counter is looked up separately at both ends, because the window can change during the flight.
 */
#include "game/economy/money_controller.h"

#include "game/economy/i_money_counter.h"
#include "game/economy/stats_manager.h"
#include "game/flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"
#include "toolkit/windows/windows_manager.h"

namespace game::economy {

IMoneyCounter* FindMoneyCounter() {
  toolkit::windows::WindowsManager* windows = toolkit::windows::WindowsManager::Instance();
  if (!windows || !windows->windowsContainer) return nullptr;
  // A score window still closing (across a restart or a stage fade) is on its way out: it gets no updates.
  for (platform::Transform* child : windows->windowsContainer->Children()) {
    // A child without a window controller is not skipped; it is still asked for a counter.
    auto* window = child->gameObject().GetComponent<toolkit::windows::WindowController>();
    if (window && window->IsClosing()) continue;
    if (auto* counter = child->gameObject().GetComponent<IMoneyCounter>()) return counter;
  }
  return nullptr;
}

void MoneyController::Reflect(platform::TypeBuilder<MoneyController>& t) {
  t.Field("moneyRb", &MoneyController::moneyRb)
      .Field("moneyCollider", &MoneyController::moneyCollider)
      .Field("score", &MoneyController::score)
      .Field("ease", &MoneyController::ease)
      .Field("duration", &MoneyController::duration)
      .Field("collectParticles", &MoneyController::collectParticles)
      .Field("layerChangingGOs", &MoneyController::layerChangingGOs)
      .Field("moneyLayer", &MoneyController::moneyLayer)
      .Field("isCanBeCollected", &MoneyController::isCanBeCollected)
      .Field("isCollected", &MoneyController::isCollected)
      .Operation("Collect", &MoneyController::Collect);
}

void MoneyController::Awake() {
  transform().Rotate(platform::Vector3(0, static_cast<float>(platform::Random::Range(-30, 30)), 0));
  // Overrides the level data value, so code that wants a coin locked must clear the flag after
  // Awake.
  isCanBeCollected = true;
}

void MoneyController::Collect() {
  // The collector reports a coin on every physics step it stays inside, and a frame may run several
  // steps before the flight switches the collider off: a coin counts once.
  if (_taken || !gameObject().IsAlive()) return;
  // Set before anything else, so a repeated call cannot add the score again.
  _taken = true;
  isCanBeCollected = false;
  StatsManager* stats = StatsManager::Instance.Get();
  if (stats) {
    stats->AddLevelMoney(score);
    // Keeps the total as of this coin: from 10, two coins worth 1 store 11 and 12, and the counter
    // shows each on arrival even if both were collected before the first landed.
    _moneyValue = stats->LvlMoney();
  }
  for (auto& go : layerChangingGOs)
    if (go) go->SetLayer(moneyLayer);

  IMoneyCounter* counter = FindMoneyCounter();
  platform::Transform* icon = counter ? counter->MoneyIconWorldPos() : nullptr;
  if (!icon) {
    Arrive();
    return;
  }
  // Under the icon, local zero is the icon itself, so the flight still ends there if the icon
  // moves meanwhile.
  transform().SetParent(icon, true);
  _flight = platform::Tweens::LocalMove(transform(), platform::Vector3::Zero(), duration)
                ->SetEase(ease)
                ->SetTarget(&gameObject())
                ->OnStart([this] {
                  // Gravity and collisions would pull against the tween, so physics is switched
                  // off as the flight starts.
                  if (platform::Rigidbody* rb = moneyRb.Get()) {
                    rb->useGravity = false;
                    rb->isKinematic = true;
                  }
                  if (platform::Collider* c = moneyCollider.Get()) c->SetEnabled(false);
                })
                ->OnComplete([this] { Arrive(); });
}

void MoneyController::Arrive() {
  if (platform::ParticleSystem* particles = collectParticles.Get()) {
    auto* gm = game::flow::GameManager::Instance.Get();
    platform::Transform* player = nullptr;
    if (gm && gm->playerController) {
      if (auto* component = dynamic_cast<platform::Component*>(gm->playerController.Get()))
        player = &component->transform();
    }
    // Moved off the coin, which is destroyed below and would take the effect with it. With no
    // player found the parent is null and the effect stays in the scene on its own.
    particles->transform().SetParent(player, true);
    particles->Play();
  }
  if (IMoneyCounter* counter = FindMoneyCounter()) counter->UpdateMoneyCountText(_moneyValue);
  platform::Destroy(&gameObject());
}

}  // namespace game::economy
