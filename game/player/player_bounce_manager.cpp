/*
 * Moves the character a little per frame after a hit, with a push that fades over time. DoBounce()
 * records direction, force and start time and raises the bouncing flag; Update() then works out
 * the push from the elapsed time, bends it towards the road and hands it to the character
 * controller until the time is up. A new DoBounce() during a bounce replaces the running one.
 */
#include "game/player/player_bounce_manager.h"

#include "game/player/player_controller.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/character_controller.h"

namespace game::player {

using platform::Vector3;

void PlayerBounceManager::Reflect(platform::TypeBuilder<PlayerBounceManager>& t) {
  t.Field("characterController", &PlayerBounceManager::characterController)
      .Field("playerController", &PlayerBounceManager::playerController)
      .Field("bounceDuration", &PlayerBounceManager::bounceDuration);
}

void PlayerBounceManager::DoBounce(Vector3 direction, float bounceForce) {
  _bounceNormal = Vector3(direction.x, 0, direction.z);
  _bounceStartTime = platform::Time::GameTime();
  _bounceForce = bounceForce;
  OnBounceStart();
}

void PlayerBounceManager::Update() {
  if (!_isBouncing) return;
  const float elapsed = platform::Time::GameTime() - _bounceStartTime;
  // Also ends a zero-length knock-back before the division below.
  if (elapsed >= bounceDuration) {
    OnBounceEnd();
    return;
  }
  // Fades linearly from the full force to half of it: force 10 halfway through the duration gives
  // 10 + (5 - 10) * 0.5 = 7.5.
  const float force = _bounceForce + (_bounceForce * 0.5f - _bounceForce) * (elapsed / bounceDuration);
  const Vector3 step = KeepOnRoad(_bounceNormal * force * platform::Time::DeltaTime());
  platform::CharacterController* cc = characterController.Get();
  if (cc && cc->IsActiveAndEnabled()) cc->Move(step);
}

// Looks for road near the landing point and returns the offset to the point found; without that
// area, or with no road in range, the step stays as it was.
Vector3 PlayerBounceManager::KeepOnRoad(Vector3 step) const {
  const int roadMask = platform::NavMesh::GetAreaMask(kRoadArea);
  if (roadMask == 0) return step;
  const PlayerController* player = playerController.Get();
  const Vector3 playerPosition = player ? player->transform().Position() : transform().Position();
  platform::NavMeshHit hit;
  if (platform::NavMesh::SamplePosition(playerPosition + step, hit, kRoadSearchDistance, roadMask))
    return hit.position - transform().Position();
  return step;
}

}  // namespace game::player
