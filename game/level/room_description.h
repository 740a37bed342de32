#pragma once
// One room of a generated level, on the root of a room template. The generator reads its entrances and
// exits and hands it the bridges that touch it. The first time the player enters, the room blocks those
// bridges while any of its enemies lives, and opens them on the last death.
//
// The enemies are counted when the player enters, not when the room starts: a ChildRandomizer lower down may
// still switch them on or off in the first frame. A room with no living enemy on entry blocks nothing, so
// neither an empty room nor one cleared from outside can lock the player in.
#include <vector>

#include "game/level/room_exit_type.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::enemies {
class EnemyController;
}

namespace game::interactables {
class BridgeController;
}

namespace game::level {

class RoomDescription : public platform::Component {
 public:
  // Level data.
  bool hasLeftEnters = false;
  bool hasDownEnters = false;
  bool hasRightEnters = false;
  std::vector<platform::Ref<platform::Transform>> enterDownPoints;
  std::vector<platform::Ref<platform::Transform>> enterLeftPoints;
  std::vector<platform::Ref<platform::Transform>> enterRightPoints;
  bool hasLeftExits = false;
  bool hasTopExits = false;
  bool hasRightExits = false;
  std::vector<platform::Ref<platform::Transform>> exitTopPoints;
  std::vector<platform::Ref<platform::Transform>> exitLeftPoints;
  std::vector<platform::Ref<platform::Transform>> exitRightPoints;
  // Empty in the template; the generator adds the bridge of each gap on either side of the room.
  std::vector<platform::Ref<game::interactables::BridgeController>> roomBridges;
  std::vector<platform::Ref<game::capture::ColliderListener>> colliderListeners;
  std::vector<platform::Ref<platform::NavMeshAgent>> _navMeshAgents;

  static void Reflect(platform::TypeBuilder<RoomDescription>& t);
  void Start() override;
  void OnDestroy() override;

  // Called by the generator after an ordinary room is placed; rooms that need run-time content override it.
  virtual void SpawnGameplay() {}

  void OnRoomEnter(platform::Collider& other);
  void ProgressCheck();
  void OpenRoom();

  // Entrances facing an exit of the given side (Right is entered from the left, Top from below, Left from
  // the right), and this room's exits of a side.
  bool HasEntranceFacing(RoomExitType exit) const;
  const std::vector<platform::Ref<platform::Transform>>& EntrancesFacing(RoomExitType exit) const;
  const std::vector<platform::Ref<platform::Transform>>& ExitPoints(RoomExitType exit) const;
  static const char* EntranceFieldFacing(RoomExitType exit);

  bool WasActivated() const { return _roomWasActivated; }
  bool IsBlocking() const { return _blocking; }
  int EnemiesKilled() const { return _numberOfEnemiesKilled; }
  // The enemies counted on entry (before it: every enemy below the room, active or not).
  int EnemyCount() const { return static_cast<int>(_enemies.size()); }

 private:
  struct Watched {
    platform::Ref<game::enemies::EnemyController> enemy;
    int listener = 0;
    bool reported = false;  // its onEnemyDead was raised
  };
  void Watch(game::enemies::EnemyController& enemy);
  void OnEnemyDead(game::enemies::EnemyController* enemy);
  bool AllReported() const;

  std::vector<Watched> _enemies;
  bool _roomWasActivated = false;
  bool _blocking = false;
  int _numberOfEnemiesKilled = 0;
  std::vector<platform::Ref<game::capture::ColliderListener>> _subscribed;
};

}  // namespace game::level
