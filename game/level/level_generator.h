#pragma once
// Builds the level at creation: a chain of room templates hung off the start room, one bridge across each
// gap, a boss room every bossLevelPeriod levels, and a finish room reached through a top exit; then the
// navigation is rebuilt over the new rooms. The shared random generator is seeded with the level index
// plus seedOffset, so a level (and every restart of it) always gets the same chain. Before the first frame
// the shared materials take the level's colour along their gradients; they go back to the gradients'
// start colour when the generator is destroyed.
//
// Templates are copied straight to their final place, so their creation hooks see where they stand. A
// copy's entrance lands bridgeDistance beyond the exit it hangs from, by the entrance's offset from the
// template's root measured in the world (wherever in the template the point sits).
//
// Odd level data is logged with the object and field and replaced: a period or loop count of 0 or less by
// the default; a room that declares no exit, or a boss room without the entrance it needs, by the emergency
// room; a missing exit or entrance point by the room's root.
#include <array>
#include <string>
#include <vector>

#include "game/level/gradient_material_pair.h"
#include "game/level/level_layout.h"
#include "game/level/room_exit_type.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {
class GameObject;
class NavMeshSurface;
class Transform;
}  // namespace platform

namespace game::level {

class RoomDescription;

class LevelGenerator : public platform::Component {
 public:
  static constexpr int kDefaultFullLoopCount = 10;
  static constexpr int kDefaultBossLevelPeriod = 4;
  static constexpr float kDefaultBridgeDistance = 5;

  // Level data.
  std::vector<GradientMaterialPair> gradientMaterialPairs;
  int fullLoopCount = kDefaultFullLoopCount;  // levels after which the colours repeat; > 0
  float gradientOffset = 0.1f;                // added to the colour position
  int seedOffset = 0;                         // added to the level index to form the seed
  int roomsCount = 5;                         // rooms after the start room, before the closing rooms
  int bossRoomIndex = 1;                      // first chain position (0-based) that may hold the boss room
  int bossLevelPeriod = kDefaultBossLevelPeriod;  // a level whose index is a multiple of this has a boss; > 0
  bool canHaveDuplicateRooms = false;
  float bridgeDistance = kDefaultBridgeDistance;  // world units between an exit point and the next entrance
  platform::Ref<RoomDescription> startRoomDescription;
  std::string emergencyGenerationRoom;     // template path: entrances on all three sides, top exits
  std::string bossRoom;                    // template path
  std::vector<std::string> roomsPrefabs;   // template paths of the ordinary rooms
  std::vector<std::string> finishPrefabs;  // template paths; each has bottom entrances
  std::string bridgePrefab;                // template path; its root carries a BridgeController
  platform::Ref<platform::NavMeshSurface> navMeshSurface;

  static void Reflect(platform::TypeBuilder<LevelGenerator>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void GenerateLevel();
  // Places one room after `currentRoom` and returns it; null when no template could be copied.
  RoomDescription* GenerateNextRoom(RoomDescription* currentRoom, bool forceTopExit, bool isFinish,
                                    bool generateBridge, bool spawnBoss, bool generateEmptyRoom);
  // A uniformly random template path, or emergencyGenerationRoom when the list is empty.
  std::string PickRandom(const std::vector<std::string>& templates) const;
  // A uniformly random element, or null when the list is empty.
  static platform::Transform* PickRandom(const std::vector<platform::Ref<platform::Transform>>& points);

  // x = gradientOffset + (level mod fullLoopCount) / fullLoopCount.
  float ColorPosition(int level) const;
  bool SpawnsBoss() const { return _spawnBoss; }
  bool BossSpawned() const { return _bossSpawned; }
  // What the last generation placed.
  const LevelLayout& Layout() const { return _layout; }
  // The rooms placed by the last generation, start room first, in chain order.
  const std::vector<platform::Ref<RoomDescription>>& PlacedRooms() const { return _placedRooms; }
  // True when the level data was refused and replaced (a content error was logged).
  bool HadContentError() const { return _contentError; }

 private:
  void CheckLevelData();
  void ContentError(const std::string& message);
  platform::GameObject* LoadRoomTemplate(const std::string& path, RoomDescription*& room);
  void ClearGeneratedRooms();

  std::array<platform::Vector3, 3> _roomDirections{platform::Vector3(-1, 0, 0), platform::Vector3(0, 0, 1),
                                                   platform::Vector3(1, 0, 0)};
  std::vector<std::string> _levelsPool;
  bool _spawnBoss = false;
  bool _bossSpawned = false;
  bool _contentError = false;
  bool _colored = false;
  LevelLayout _layout;
  std::vector<platform::Ref<RoomDescription>> _placedRooms;
};

}  // namespace game::level
