/*
 * Carries the player between two pads, each leading to the other. A pad's trigger event only
 * records a request through EnterA or EnterB; Update carries it out over two frames, first moving
 * the player with control switched off, then giving control back. _isNeedTeleport marks the
 * pending request, _moved tells the two frames apart, and _delay keeps the pads quiet afterwards.
 */
#include "game/interactables/simple_teleport.h"

#include "game/capture/collider_listener.h"
#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"

namespace game::interactables {

namespace {
game::capture::ColliderListener* PadListener(platform::Transform* pad) {
  return pad ? pad->gameObject().GetComponent<game::capture::ColliderListener>() : nullptr;
}
game::player::PlayerController* ScenePlayer() {
  auto* gm = game::flow::GameManager::Instance.Get();
  return gm ? gm->Player<game::player::PlayerController>() : nullptr;
}
}  // namespace

void SimpleTeleport::Reflect(platform::TypeBuilder<SimpleTeleport>& t) {
  t.Field("A", &SimpleTeleport::A).Field("B", &SimpleTeleport::B).Field("delay", &SimpleTeleport::delay);
}

void SimpleTeleport::Awake() {
  // The cooldown also runs from the start, so the pads ignore touches for the first delay seconds.
  _delay = delay;
  _targetExit = B;
}

void SimpleTeleport::Start() {
  if (auto* a = PadListener(A.Get())) a->OnTriggerEnterEvent.Add(this, &SimpleTeleport::EnterA);
  if (auto* b = PadListener(B.Get())) b->OnTriggerEnterEvent.Add(this, &SimpleTeleport::EnterB);
}

void SimpleTeleport::OnDestroy() {
  if (auto* a = PadListener(A.Get())) a->OnTriggerEnterEvent.Remove(this, &SimpleTeleport::EnterA);
  if (auto* b = PadListener(B.Get())) b->OnTriggerEnterEvent.Remove(this, &SimpleTeleport::EnterB);
}

void SimpleTeleport::EnterA(platform::Collider& other) {
  Request(other, B.Get());
}
void SimpleTeleport::EnterB(platform::Collider& other) {
  Request(other, A.Get());
}

void SimpleTeleport::Request(platform::Collider& other, platform::Transform* exit) {
  // With several physics steps per frame the player can touch a pad again before the frame moves it:
  // ignore the pads while a teleport is pending or cooling down.
  if (_isNeedTeleport || _delay > 0 || !exit) return;
  // Objects without a CharacterController, such as loose props, do not set off the pad.
  if (!other.gameObject().GetComponent<platform::CharacterController>()) return;
  _isNeedTeleport = true;
  _moved = false;
  _targetExit.Reset(exit);
}

void SimpleTeleport::Update() {
  // With 0.1 s left and a 0.3 s frame the result would be -0.2, so it is held at 0, where Request
  // accepts touches again.
  if (_delay > 0) _delay = std::max(0.0f, _delay - platform::Time::DeltaTime());
  if (!_isNeedTeleport) return;
  game::player::PlayerController* player = ScenePlayer();
  platform::Transform* exit = _targetExit.Get();
  if (!player || !exit) {
    _isNeedTeleport = false;
    return;
  }
  // Control goes off before the position is set, and the early return leaves it off until the next
  // Update, so the player's own movement does not interfere with the jump.
  if (!_moved) {
    player->DisableJoystickMovement();
    player->SetEnabled(false);
    player->transform().SetPosition(exit->Position());
    _moved = true;
    _delay = delay;  // the cooldown starts at the teleport, so arriving on the pad is ignored
    platform::Trace::Emit("Teleported",
                          {{"teleport", gameObject().Name()}, {"to", exit->gameObject().Name()}});
    return;
  }
  // Arrived: the player may walk again.
  player->EnableJoystickMovement();
  player->SetEnabled(true);
  _isNeedTeleport = false;
}

}  // namespace game::interactables
