/*
 * Connects a capturable's events to the floating of its body. A capture leads through the game
 * manager and the player to the capture manager, which supplies a point for the object's type;
 * that point becomes the follow target before floating starts. A reset goes straight to the base
 * class's StopFloating.
 */
#include "game/capture/pullable_object_physic_floater.h"

#include "game/capture/capture_manager.h"
#include "game/capture/i_capturable.h"
#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/log.h"

namespace game::capture {

void PullableObjectPhysicFloater::Awake() {
  _capturableObject.Reset(GetComponent<ICapturable>());
  ICapturable* capturable = _capturableObject.Get();
  if (!capturable) {
    platform::Log::Warning("PullableObjectPhysicFloater on '" + gameObject().Name() +
                           "': the object has no capturable component; it will never float");
    return;
  }
  capturable->OnCaptured().Add(this, &PullableObjectPhysicFloater::OnCapture);
  // Subscribed through the base pointer, the type that declares StopFloating; OnDestroy passes the
  // same pair to remove it.
  capturable->OnCaptureReset().Add(static_cast<PhysicFloaterBase*>(this), &PhysicFloaterBase::StopFloating);
}

void PullableObjectPhysicFloater::OnDestroy() {
  if (ICapturable* capturable = _capturableObject.Get()) {
    capturable->OnCaptured().Remove(this, &PullableObjectPhysicFloater::OnCapture);
    capturable->OnCaptureReset().Remove(static_cast<PhysicFloaterBase*>(this),
                                        &PhysicFloaterBase::StopFloating);
  }
}

void PullableObjectPhysicFloater::OnCapture() {
  ICapturable* capturable = _capturableObject.Get();
  game::flow::GameManager* game = game::flow::GameManager::Instance.Get();
  game::player::PlayerController* player = game ? game->Player<game::player::PlayerController>() : nullptr;
  auto* manager = player ? dynamic_cast<CaptureManager*>(player->CaptureManager()) : nullptr;
  // Without a player or a CaptureManager no point is asked for, and the floater keeps its state.
  if (!capturable || !manager) return;
  platform::Transform* point = manager->GetRandomFreePoint(capturable->Type());
  if (!point) return;
  SetFollowTarget(point);
  StartFloating();
}

}  // namespace game::capture
