/*
 * Lays out a chain of rooms from one seeded random stream and tints shared materials by level.
 * Awake runs the whole generation: the data is checked, the random generator seeded and the old
 * rooms cleared, then GenerateNextRoom is called for each position with the room placed last, and
 * the navigation mesh is built at the end. Start and OnDestroy deal with the materials. Since the
 * picks share one stream, adding, dropping or reordering a draw can change the later rooms of a
 * level. _layout and _placedRooms are filled along the way as the record of the result.
 */
#include "game/level/level_generator.h"

#include <algorithm>
#include <cmath>

#include "game/flow/game_manager.h"
#include "game/interactables/bridge_controller.h"
#include "game/level/room_description.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/scene/resources.h"

namespace game::level {

void LevelGenerator::Reflect(platform::TypeBuilder<LevelGenerator>& t) {
  t.Field("gradientMaterialPairs", &LevelGenerator::gradientMaterialPairs)
      .Field("fullLoopCount", &LevelGenerator::fullLoopCount)
      .Field("gradientOffset", &LevelGenerator::gradientOffset)
      .Field("seedOffset", &LevelGenerator::seedOffset)
      .Field("roomsCount", &LevelGenerator::roomsCount)
      .Field("bossRoomIndex", &LevelGenerator::bossRoomIndex)
      .Field("bossLevelPeriod", &LevelGenerator::bossLevelPeriod)
      .Field("canHaveDuplicateRooms", &LevelGenerator::canHaveDuplicateRooms)
      .Field("bridgeDistance", &LevelGenerator::bridgeDistance)
      .Field("startRoomDescription", &LevelGenerator::startRoomDescription)
      .Field("emergencyGenerationRoom", &LevelGenerator::emergencyGenerationRoom)
      .Field("bossRoom", &LevelGenerator::bossRoom)
      .Field("roomsPrefabs", &LevelGenerator::roomsPrefabs)
      .Field("finishPrefabs", &LevelGenerator::finishPrefabs)
      .Field("bridgePrefab", &LevelGenerator::bridgePrefab)
      .Field("navMeshSurface", &LevelGenerator::navMeshSurface)
      .Operation("GenerateLevel", &LevelGenerator::GenerateLevel);
}

// _contentError stays true once set, so HadContentError also reports problems from earlier
// generations.
void LevelGenerator::ContentError(const std::string& message) {
  _contentError = true;
  platform::Log::Error("LevelGenerator on '" + gameObject().Name() + "': " + message);
}

// Bad values are replaced in the fields themselves, so a second pass over the same data finds
// nothing to log.
void LevelGenerator::CheckLevelData() {
  if (bossLevelPeriod <= 0) {
    ContentError("field bossLevelPeriod is " + std::to_string(bossLevelPeriod) +
                 ", not a whole number > 0; using " + std::to_string(kDefaultBossLevelPeriod));
    bossLevelPeriod = kDefaultBossLevelPeriod;
  }
  if (fullLoopCount <= 0) {
    ContentError("field fullLoopCount is " + std::to_string(fullLoopCount) +
                 ", not a whole number > 0; using " + std::to_string(kDefaultFullLoopCount));
    fullLoopCount = kDefaultFullLoopCount;
  }
  if (roomsCount < 0) {
    ContentError("field roomsCount is " + std::to_string(roomsCount) + ", not a number >= 0; using 0");
    roomsCount = 0;
  }
  if (!std::isfinite(bridgeDistance)) {
    ContentError("field bridgeDistance is not a finite number; using " +
                 std::to_string(kDefaultBridgeDistance));
    bridgeDistance = kDefaultBridgeDistance;
  }
  if (!std::isfinite(gradientOffset)) {
    ContentError("field gradientOffset is not a finite number; using 0.1");
    gradientOffset = 0.1f;
  }
}

void LevelGenerator::Awake() {
  CheckLevelData();
  // The generation removes whatever mesh the surface had and builds it once over the finished rooms.
  GenerateLevel();
}

float LevelGenerator::ColorPosition(int level) const {
  // The fallback keeps the divisor above 0 even when this is called before CheckLevelData has run.
  return GradientPosition(level, fullLoopCount > 0 ? fullLoopCount : kDefaultFullLoopCount, gradientOffset);
}

void LevelGenerator::Start() {
  const int level = game::flow::GameManager::CurrentLevel();
  const float x = ColorPosition(level);
  for (const GradientMaterialPair& pair : gradientMaterialPairs) pair.SetMaterialColor(x);
  // Tells OnDestroy that the materials were changed; a generator destroyed before Start leaves
  // them alone.
  _colored = true;
  platform::Log::Info("LevelGenerator: level " + std::to_string(level) + ", colour position " +
                      std::to_string(x));
}

void LevelGenerator::OnDestroy() {
  if (!_colored) return;
  // No earlier colours are saved: each material gets the colour at position 0 of its gradient.
  for (const GradientMaterialPair& pair : gradientMaterialPairs) pair.SetMaterialColor(0);
}

void LevelGenerator::ClearGeneratedRooms() {
  // Rooms of an earlier generation leave at once: out of the hierarchy, the physics world and the
  // navigation build that follows, although their memory goes only at the end of the frame.
  std::vector<platform::Ref<platform::GameObject>> old;
  // The children are gathered first because detaching them below changes the parent's list.
  // Inactive children are not collected and stay where they are.
  for (platform::Transform* child : transform().Children())
    if (child->gameObject().ActiveInHierarchy()) old.emplace_back(&child->gameObject());
  for (auto& ref : old) {
    platform::GameObject* go = ref.Get();
    if (!go) continue;
    go->transform().SetParent(nullptr, true);
    go->SetActive(false);
    platform::Destroy(go);
  }
  _placedRooms.clear();
  // The start room stays; the bridges it shared with the old chain go.
  if (RoomDescription* start = startRoomDescription.Get())
    std::erase_if(start->roomBridges, [](const platform::Ref<game::interactables::BridgeController>& b) {
      // The old bridges may still exist in memory at this point, so a null test alone would miss
      // them. They were switched off above, which is why this runs after that loop.
      return !b || !b->gameObject().ActiveInHierarchy();
    });
}

void LevelGenerator::GenerateLevel() {
  // Repeated here because this is also a registered operation and may run with fields changed
  // since Awake. The modulo below needs a period above 0.
  CheckLevelData();
  const int level = game::flow::GameManager::CurrentLevel();
  // With a period of 4, levels 0, 4 and 8 have a boss and level 6 does not.
  _spawnBoss = level % bossLevelPeriod == 0;
  const int seed = level + seedOffset;
  // Seeding must come before the first pick. Level 7 with seedOffset 100 gives seed 107 on each
  // run; a negative seed is sign-extended.
  platform::Random::InitState(static_cast<uint64_t>(static_cast<int64_t>(seed)));
  ClearGeneratedRooms();
  platform::NavMeshSurface* surface = navMeshSurface.Get();
  // The old mesh goes before any room is placed, and the new one is built only after the last.
  if (surface) surface->RemoveData();
  // A working copy: picks remove paths from the pool, while roomsPrefabs keeps the full list for
  // the next generation.
  _levelsPool = roomsPrefabs;

  _layout = LevelLayout{};
  _layout.level = level;
  _layout.seed = seed;
  _layout.bossLevelPeriod = bossLevelPeriod;
  RoomDescription* current = startRoomDescription.Get();
  if (!current) {
    ContentError("field startRoomDescription names no room; nothing is generated");
  } else {
    _placedRooms.emplace_back(current);
    _layout.rooms.push_back({current->gameObject().Name(), "Start", current->transform().Position(), false});
    for (int i = 0; i < roomsCount; ++i) {
      // On a boss level the boss room is tried at each position from bossRoomIndex on until one
      // takes it. With index 1, a failure at i = 1 puts the emergency room there and i = 2 tries
      // again.
      const bool bossHere = _spawnBoss && !_bossSpawned && i >= bossRoomIndex;
      // The first room always leaves the start room through the top.
      RoomDescription* next = GenerateNextRoom(current, i == 0, false, true, bossHere, false);
      // A failed placement uses up its turn: current stays the same, and the next pass continues
      // from that room.
      if (!next) continue;
      // The position counts chain rooms from 0. It is not an index into _layout.rooms, which also
      // holds the start room and the bridges.
      if (bossHere && _bossSpawned && _layout.boss < 0) _layout.boss = i;
      current = next;
      // Runs for the rooms of this loop only, not for the start room or the closing rooms. The
      // bridge to the following room does not exist yet.
      current->SpawnGameplay();
    }
    // The finish room hangs from a top exit, so a last room without one is followed by the
    // emergency room, which has top exits.
    if (!current->hasTopExits) {
      if (RoomDescription* next = GenerateNextRoom(current, false, false, true, false, true)) current = next;
    }
    // Forced through the top and drawn from finishPrefabs. Nothing follows it, so the result is
    // not kept.
    GenerateNextRoom(current, true, true, true, false, false);
  }

  if (surface) surface->BuildNavMesh();
  platform::Trace::Emit("LevelGenerated", {{"level", _layout.level},
                                           {"seed", _layout.seed},
                                           {"bossLevelPeriod", _layout.bossLevelPeriod},
                                           {"boss", _layout.boss},
                                           {"rooms", platform::TraceJson{LayoutRoomsToJson(_layout)}}});
}

// On success `room` belongs to the shared template, not to a placed copy, so callers read it for
// measuring and take the RoomDescription to return from the copy. On failure both results are
// null; an empty path is not logged here, which leaves the message to the caller.
platform::GameObject* LevelGenerator::LoadRoomTemplate(const std::string& path, RoomDescription*& room) {
  room = nullptr;
  if (path.empty()) return nullptr;
  platform::GameObject* tpl = platform::Resources::Load(path);
  if (!tpl) return nullptr;  // the resource loader has logged why
  room = tpl->GetComponent<RoomDescription>();
  if (!room) {
    ContentError("template '" + path + "' has no RoomDescription on its root");
    return nullptr;
  }
  return tpl;
}

RoomDescription* LevelGenerator::GenerateNextRoom(RoomDescription* currentRoom, bool forceTopExit,
                                                  bool isFinish, bool generateBridge, bool spawnBoss,
                                                  bool generateEmptyRoom) {
  if (!currentRoom) return nullptr;
  std::vector<RoomExitType> exits;
  if (currentRoom->hasTopExits) exits.push_back(RoomExitType::Top);
  if (currentRoom->hasLeftExits) exits.push_back(RoomExitType::Left);
  if (currentRoom->hasRightExits) exits.push_back(RoomExitType::Right);

  RoomExitType side = RoomExitType::Top;
  bool noExit = false;
  // When the top is forced, side stays Top and no random number is drawn.
  if (!forceTopExit) {
    if (exits.empty()) {
      noExit = true;
      ContentError(
          "room '" + currentRoom->gameObject().Name() +
          "' declares no exit (hasLeftExits, hasTopExits, hasRightExits); the emergency room follows it "
          "through the top");
    } else {
      side = exits[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(exits.size())))];
    }
  }

  // Only templates that can be entered from the chosen side remain. The list may end up empty, in
  // which case PickRandom supplies the emergency room.
  std::vector<std::string> candidates;
  for (const std::string& path : _levelsPool) {
    RoomDescription* room = nullptr;
    if (LoadRoomTemplate(path, room) && room->HasEntranceFacing(side)) candidates.push_back(path);
  }
  // From here on each case overwrites the one before it: the emergency room replaces the pool, the
  // boss room replaces that, and the finish list replaces them all.
  if (generateEmptyRoom || noExit) candidates = {emergencyGenerationRoom};
  if (spawnBoss) {
    RoomDescription* boss = nullptr;
    LoadRoomTemplate(bossRoom, boss);
    // Both the declared entrance and a listed entrance point are required, so the boss room is not
    // placed by its root for want of a point.
    if (boss && boss->HasEntranceFacing(side) && !boss->EntrancesFacing(side).empty()) {
      _bossSpawned = true;
      candidates = {bossRoom};
    } else {
      ContentError("bossRoom '" + bossRoom + "' has no entrance facing a " + RoomExitTypeName(side) +
                   " exit (" + RoomDescription::EntranceFieldFacing(side) +
                   "); the emergency room stands in its place");
      candidates = {emergencyGenerationRoom};
    }
  }
  if (isFinish) {
    candidates = finishPrefabs;
    if (candidates.empty()) ContentError("field finishPrefabs is empty; the emergency room ends the chain");
  }

  platform::Transform* exitPoint = PickRandom(currentRoom->ExitPoints(side));
  if (!exitPoint) {
    ContentError("room '" + currentRoom->gameObject().Name() + "' has no " + RoomExitTypeName(side) +
                 " exit point; its root stands in");
    // The root is also used when the picked reference no longer resolves, since PickRandom then
    // returns null as well.
    exitPoint = &currentRoom->transform();
  }
  const platform::Vector3 exitPos = exitPoint->Position();
  // The array is indexed by the enum's value, so the order of RoomExitType and of _roomDirections
  // must agree.
  const platform::Vector3 d = _roomDirections[static_cast<size_t>(side)];

  const std::string chosen = PickRandom(candidates);
  // Taking the chosen path out of the pool keeps it from being picked again. Only one entry is
  // erased, so a path listed twice in roomsPrefabs can appear twice. A path that is not in the
  // pool changes nothing.
  if (!canHaveDuplicateRooms) {
    auto it = std::find(_levelsPool.begin(), _levelsPool.end(), chosen);
    if (it != _levelsPool.end()) _levelsPool.erase(it);
  }
  RoomDescription* tplRoom = nullptr;
  platform::GameObject* tpl = LoadRoomTemplate(chosen, tplRoom);
  if (!tpl) {
    // Other load failures were logged on the way; only the empty path arrives here without a
    // message.
    if (chosen.empty())
      ContentError("no room template to place after '" + currentRoom->gameObject().Name() + "'");
    return nullptr;
  }

  platform::Transform* entrance = PickRandom(tplRoom->EntrancesFacing(side));
  platform::Vector3 offset;
  if (entrance) {
    // Measured on the template, because the copy's final position has to be known before the copy
    // is made.
    offset = entrance->Position() - tpl->transform().Position();
  } else {
    ContentError("template '" + chosen + "' has no entrance point in " +
                 RoomDescription::EntranceFieldFacing(side) + "; its root stands in");
  }
  // With the exit at z = 20, direction (0, 0, 1), distance 5 and an entrance 8 behind the root,
  // offset.z is -8. The root goes to 20 + 5 + 8 = 33 and the entrance lands at 25. The copy keeps
  // the template's rotation, as another one would make the offset wrong.
  const platform::Vector3 position = exitPos + d * bridgeDistance - offset;
  platform::GameObject* copy =
      platform::Instantiate(*tpl, position, tpl->transform().Rotation(), &transform());
  auto* room = copy->GetComponent<RoomDescription>();

  if (generateBridge) {
    platform::GameObject* bridgeTpl =
        bridgePrefab.empty() ? nullptr : platform::Resources::Load(bridgePrefab);
    if (!bridgeTpl) {
      if (bridgePrefab.empty()) ContentError("field bridgePrefab names no template; the gap stays open");
    } else {
      // Halfway across the gap: an exit at z = 20 and a distance of 5 put the bridge at 22.5,
      // turned to face along d.
      const platform::Vector3 at = exitPos + d * (bridgeDistance / 2);
      platform::GameObject* bridge =
          platform::Instantiate(*bridgeTpl, at, platform::Quaternion::LookRotation(d), &transform());
      if (auto* controller = bridge->GetComponent<game::interactables::BridgeController>()) {
        // Both rooms list the same controller, so the bridge can be reached from either end. This
        // is why the new room is copied before its bridge.
        currentRoom->roomBridges.emplace_back(controller);
        room->roomBridges.emplace_back(controller);
      } else {
        ContentError("bridgePrefab '" + bridgePrefab + "' has no BridgeController on its root");
      }
      // The bridge is recorded ahead of the room it leads to, so the list follows the walking
      // order. One without a controller is still recorded, as it stays in the level.
      _layout.rooms.push_back({bridgePrefab, RoomExitTypeName(side), at, true});
    }
  }
  _layout.rooms.push_back({chosen, RoomExitTypeName(side), position, false});
  _placedRooms.emplace_back(room);
  return room;
}

std::string LevelGenerator::PickRandom(const std::vector<std::string>& templates) const {
  // The empty case returns before drawing, so it does not advance the random stream.
  if (templates.empty()) return emergencyGenerationRoom;
  return templates[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(templates.size())))];
}

platform::Transform* LevelGenerator::PickRandom(
    const std::vector<platform::Ref<platform::Transform>>& points) {
  if (points.empty()) return nullptr;
  // Callers must handle null for a filled list too, because the chosen reference may no longer
  // point to anything.
  return points[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(points.size())))].Get();
}

}  // namespace game::level
