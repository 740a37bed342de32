/*
 * Runs the fight in one room and answers which entrances and exits it has. Start() hooks the
 * trigger listeners and the death event of each enemy below the room; the player's first entry
 * trims that list and blocks the bridges if a living enemy is left. Each death then goes through
 * OnEnemyDead() to ProgressCheck(), which opens the bridges once AllReported() holds. OnDestroy()
 * takes the subscriptions back.
 */
#include "game/level/room_description.h"

#include <algorithm>

#include "game/capture/collider_listener.h"
#include "game/enemies/enemy_controller.h"
#include "game/interactables/bridge_controller.h"
#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace game::level {

// EntranceFieldFacing() returns three of these names as plain strings, so renaming an entrance
// field means changing both places.
void RoomDescription::Reflect(platform::TypeBuilder<RoomDescription>& t) {
  t.Field("hasLeftEnters", &RoomDescription::hasLeftEnters)
      .Field("hasDownEnters", &RoomDescription::hasDownEnters)
      .Field("hasRightEnters", &RoomDescription::hasRightEnters)
      .Field("enterDownPoints", &RoomDescription::enterDownPoints)
      .Field("enterLeftPoints", &RoomDescription::enterLeftPoints)
      .Field("enterRightPoints", &RoomDescription::enterRightPoints)
      .Field("hasLeftExits", &RoomDescription::hasLeftExits)
      .Field("hasTopExits", &RoomDescription::hasTopExits)
      .Field("hasRightExits", &RoomDescription::hasRightExits)
      .Field("exitTopPoints", &RoomDescription::exitTopPoints)
      .Field("exitLeftPoints", &RoomDescription::exitLeftPoints)
      .Field("exitRightPoints", &RoomDescription::exitRightPoints)
      .Field("roomBridges", &RoomDescription::roomBridges)
      .Field("colliderListeners", &RoomDescription::colliderListeners)
      .Field("_navMeshAgents", &RoomDescription::_navMeshAgents)
      .Operation("OpenRoom", &RoomDescription::OpenRoom);
}

void RoomDescription::Start() {
  for (auto& ref : colliderListeners) {
    game::capture::ColliderListener* listener = ref.Get();
    if (!listener) continue;
    listener->OnTriggerEnterEvent.Add(this, &RoomDescription::OnRoomEnter);
    // Remembered apart from the public colliderListeners, so that OnDestroy() unsubscribes from
    // exactly the listeners used here, even if that list has changed.
    _subscribed.emplace_back(listener);
  }
  // Inactive ones too: a randomizer may switch an enemy on after this; entry decides who counts.
  for (game::enemies::EnemyController* enemy :
       gameObject().GetComponentsInChildren<game::enemies::EnemyController>(true))
    Watch(*enemy);
  for (auto& agent : _navMeshAgents)
    if (platform::NavMeshAgent* a = agent.Get()) a->SetEnabled(true);
}

void RoomDescription::Watch(game::enemies::EnemyController& enemy) {
  // Entry offers the enemies seen in Start() again; without this check they would be listed twice
  // and EnemyCount() would be too high.
  for (const Watched& w : _enemies)
    if (w.enemy == &enemy) return;
  // The callback holds references instead of raw pointers and resolves them when the death is
  // raised, as the room or the enemy may be gone by then.
  platform::Ref<RoomDescription> self(this);
  platform::Ref<game::enemies::EnemyController> ref(&enemy);
  Watched w;
  w.enemy = ref;
  w.listener = enemy.onEnemyDead.AddListener([self, ref] {
    if (RoomDescription* room = self.Get()) room->OnEnemyDead(ref.Get());
  });
  _enemies.push_back(w);
}

void RoomDescription::OnDestroy() {
  for (auto& ref : _subscribed)
    if (game::capture::ColliderListener* listener = ref.Get())
      listener->OnTriggerEnterEvent.Remove(this, &RoomDescription::OnRoomEnter);
  _subscribed.clear();
  for (Watched& w : _enemies)
    if (game::enemies::EnemyController* e = w.enemy.Get()) e->onEnemyDead.RemoveListener(w.listener);
  _enemies.clear();
}

void RoomDescription::OnRoomEnter(platform::Collider& other) {
  if (_roomWasActivated) return;
  // The player's own collider: the capture zone reaching ahead of the player does not count as entering.
  if (!other.gameObject().GetComponent<game::player::PlayerController>()) return;
  // From here on further entries return early, so the enemy list is settled once and an opened
  // room is not blocked again.
  _roomWasActivated = true;
  // Who counts is settled now: enemies switched off or gone since the start are left out, enemies that
  // died before the player came in are already reported.
  for (game::enemies::EnemyController* enemy :
       gameObject().GetComponentsInChildren<game::enemies::EnemyController>(true))
    Watch(*enemy);
  // The listener goes together with the entry; otherwise a dropped enemy that dies later would
  // still raise the kill count.
  std::erase_if(_enemies, [](const Watched& w) {
    game::enemies::EnemyController* e = w.enemy.Get();
    if (e && e->gameObject().ActiveInHierarchy()) return false;
    if (e) e->onEnemyDead.RemoveListener(w.listener);
    return true;
  });
  platform::Trace::Emit("RoomEntered", {{"room", gameObject().Name()}, {"enemies", EnemyCount()}});
  // Also true for an empty list: the bridges are left alone and _blocking stays false.
  if (AllReported()) return;
  _blocking = true;
  for (auto& bridge : roomBridges)
    if (game::interactables::BridgeController* b = bridge.Get()) b->BlockBridge();
}

// A second report from the same enemy stops here, so it is counted once. An enemy that no longer
// resolves marks no entry, but its death still reaches ProgressCheck().
void RoomDescription::OnEnemyDead(game::enemies::EnemyController* enemy) {
  for (Watched& w : _enemies)
    if (w.enemy.Get() == enemy && enemy) {
      if (w.reported) return;
      w.reported = true;
    }
  ProgressCheck();
}

void RoomDescription::ProgressCheck() {
  ++_numberOfEnemiesKilled;
  // Deaths before entry are counted but open nothing. With three enemies and one killed early,
  // entry blocks on the other two and the third death opens the room.
  if (_blocking && AllReported()) OpenRoom();
}

bool RoomDescription::AllReported() const {
  // An entry whose enemy no longer exists counts as done, so an enemy removed without a death
  // report does not keep the room shut at the next check.
  return std::all_of(_enemies.begin(), _enemies.end(),
                     [](const Watched& w) { return w.reported || !w.enemy; });
}

// Also reachable by name as an operation. Clearing _blocking first means later deaths do not open
// the bridges again.
void RoomDescription::OpenRoom() {
  _blocking = false;
  for (auto& bridge : roomBridges)
    if (game::interactables::BridgeController* b = bridge.Get()) b->OpenBridge();
}

// Sides are mirrored: leaving through Right means coming in from the left. A value outside the
// enum has no entrance.
bool RoomDescription::HasEntranceFacing(RoomExitType exit) const {
  switch (exit) {
    case RoomExitType::Right:
      return hasLeftEnters;
    case RoomExitType::Top:
      return hasDownEnters;
    case RoomExitType::Left:
      return hasRightEnters;
  }
  return false;
}

// Same mirroring as HasEntranceFacing(), but Top and unknown values share the down points.
// EntranceFieldFacing() must keep the same mapping, as it names the list returned here.
const std::vector<platform::Ref<platform::Transform>>& RoomDescription::EntrancesFacing(
    RoomExitType exit) const {
  switch (exit) {
    case RoomExitType::Right:
      return enterLeftPoints;
    case RoomExitType::Left:
      return enterRightPoints;
    case RoomExitType::Top:
      break;
  }
  return enterDownPoints;
}

const char* RoomDescription::EntranceFieldFacing(RoomExitType exit) {
  switch (exit) {
    case RoomExitType::Right:
      return "enterLeftPoints";
    case RoomExitType::Left:
      return "enterRightPoints";
    case RoomExitType::Top:
      break;
  }
  return "enterDownPoints";
}

// Not mirrored: these are the room's own exits on the given side, with the top list as the
// fallback.
const std::vector<platform::Ref<platform::Transform>>& RoomDescription::ExitPoints(RoomExitType exit) const {
  switch (exit) {
    case RoomExitType::Left:
      return exitLeftPoints;
    case RoomExitType::Right:
      return exitRightPoints;
    case RoomExitType::Top:
      break;
  }
  return exitTopPoints;
}

}  // namespace game::level
