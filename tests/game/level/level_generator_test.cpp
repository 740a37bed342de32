// The chain a generator builds: which draws pick what, the boss rule, the pool, the emergency and finish
// rooms, the colours, the placement by measured offsets, and refused level data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/interactables/bridge_controller.h"
#include "game/level/level_generator.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/render/material.h"
#include "platform/scene/resources.h"
#include "tests/game/level/level_test_support.h"
#include "tests/support/trace_recorder.h"

namespace game::level {
namespace {

using platform::Vector3;
using namespace testing;

// Replays the generator's draws with its rules on the fixture rooms: per room the exit side (when not
// forced), the exit point, the template, the entrance point.
struct Expected {
  // Room names in the order they are placed, without the start room; positions runs parallel to
  // it.
  std::vector<std::string> chain;
  std::vector<Vector3> positions;
  // Index into chain of the boss room, or -1 when the level has none.
  int boss = -1;
};

// Builds the expected chain for a level without touching the generator. The defaults stand for a
// scene that leaves these fields out. roomsCount leaves out the finish room and the emergency room
// that may come before it, so a chain has roomsCount + 1 or + 2 entries. period must not be 0,
// since it is a divisor.
Expected Simulate(int level, int roomsCount = 5, int bossRoomIndex = 1, int period = 4) {
  std::map<std::string, RoomSpec> specs;
  // Repeats the specs from AddStandardRooms and adds the start room. A change to the sides there
  // must be made here too, or the two chains drift apart.
  for (const RoomSpec& s : std::vector<RoomSpec>{{"Emergency", "DLR", "T"},
                                                 {"Boss", "DLR", "T"},
                                                 {"Finish", "D", ""},
                                                 {"Up", "D", "T"},
                                                 {"UpRight", "DL", "TR"},
                                                 {"UpLeft", "DR", "TL"},
                                                 {"Fork", "D", "LTR"},
                                                 {"OnlyLeft", "DR", "L"},
                                                 {"OnlyRight", "DL", "R"},
                                                 {"FromLeft", "L", "T"},
                                                 {"FromRight", "R", "T"},
                                                 {"StartRoom", "", "T"}})
    specs[s.name] = s;
  auto has = [](const std::string& set, char c) { return set.find(c) != std::string::npos; };
  // A copy, because chosen rooms are taken out of it. Its order matters: the template draw is an
  // index into the candidates, which keep the pool's order.
  std::vector<std::string> pool = StandardPool();
  // The random state is shared with the generator, so a test calls this after the scene has
  // loaded. Reseeding then replays the same sequence from its first draw.
  platform::Random::InitState(static_cast<uint64_t>(level));
  const bool spawnBoss = level % period == 0;
  bool bossSpawned = false;
  Expected out;
  std::string current = "StartRoom";
  Vector3 at;
  // Places one room after `current`. The number and order of the draws must match the generator's:
  // one draw more or fewer shifts all that follow.
  auto next = [&](bool forceTop, bool finish, bool boss, bool empty) {
    const RoomSpec& cur = specs[current];
    std::string exits;
    // The sides are gathered in the order top, left, right, whatever the order in the spec,
    // because the draw below indexes this string. "LTR" and "TLR" must give the same side for the
    // same draw.
    for (char c : std::string("TLR"))
      if (has(cur.exits, c)) exits += c;
    char side = 'T';
    // A forced top exit uses up no draw. Otherwise the current room needs at least one exit;
    // Finish has none, but it is placed last.
    if (!forceTop)
      side = exits[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(exits.size())))];
    // The next room is entered from the opposite side: a top exit leads to a lower entrance, a
    // right exit to a left one, and a left exit to a right one.
    const char facing = side == 'T' ? 'D' : side == 'R' ? 'L' : 'R';
    std::vector<std::string> candidates;
    for (const std::string& p : pool)
      if (has(specs[p].enters, facing)) candidates.push_back(p);
    // The overrides run from weakest to strongest: the boss replaces the emergency room, and the
    // finish replaces both.
    if (empty) candidates = {"Emergency"};
    if (boss) {
      bossSpawned = true;
      candidates = {"Boss"};
    }
    if (finish) candidates = {"Finish"};
    // The exit point is drawn before the template, although the template's candidates are already
    // known.
    const float e = platform::Random::Range(0, 2) == 0 ? -1.5f : 1.5f;
    const Vector3 exitPoint = side == 'T'   ? Vector3(e, 0, 5)
                              : side == 'L' ? Vector3(-5, 0, e)
                                            : Vector3(5, 0, e);
    const Vector3 d = side == 'T' ? Vector3(0, 0, 1) : side == 'L' ? Vector3(-1, 0, 0) : Vector3(1, 0, 0);
    // An empty candidate list falls back to the emergency room without a draw, while a list of one
    // still uses up a draw.
    const std::string chosen = candidates.empty() ? "Emergency"
                                                  : candidates[static_cast<size_t>(platform::Random::Range(
                                                        0, static_cast<int>(candidates.size())))];
    // Emergency, Boss and Finish aren't in the pool, so choosing them removes nothing and the
    // emergency room can come again.
    if (auto it = std::find(pool.begin(), pool.end(), chosen); it != pool.end()) pool.erase(it);
    const float n = platform::Random::Range(0, 2) == 0 ? -1.5f : 1.5f;
    const Vector3 entrance = facing == 'D'   ? Vector3(n, 0, -5)
                             : facing == 'L' ? Vector3(-5, 0, n)
                                             : Vector3(5, 0, n);
    // Moves from the old root to the exit point, across the bridge of 8, then back by the
    // entrance's offset so that the entrance meets the bridge's end. A top exit at x 1.5 and an
    // entrance at x -1.5 shift the root by (1.5 + 1.5, 0, 5 + 8 + 5) = (3, 0, 18).
    at = at + exitPoint + d * 8 - entrance;
    current = chosen;
    out.chain.push_back(chosen);
    out.positions.push_back(at);
  };
  // The boss takes the first place at or after bossRoomIndex on a boss level, and only once. The
  // first room hangs off the start room, whose single exit is the top one.
  for (int i = 0; i < roomsCount; ++i) {
    const bool boss = spawnBoss && !bossSpawned && i >= bossRoomIndex;
    next(i == 0, false, boss, false);
    if (boss) out.boss = i;
  }
  // The finish must hang off a top exit. A last room without one gets an emergency room on a drawn
  // side, and that room has a top exit.
  if (!has(specs[current].exits, 'T')) next(false, false, false, true);
  next(true, true, false, false);
  return out;
}

TEST(LevelGenerator, EachLevelDrawsItsChainInTheDocumentedOrder) {
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GeneratorFixture f(level);
    AddStandardRooms();
    ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), "")));
    // Called only after Load, since the generator has by then made its own draws from the shared
    // random state.
    const Expected want = Simulate(level);
    EXPECT_EQ(f.Chain(), want.chain);
    // Rooms() leaves out the bridges that the layout's full list also carries, and begins with the
    // start room. Simulate doesn't record that one, hence the + 1 in the size and the indices.
    const auto rooms = f.generator->Layout().Rooms();
    ASSERT_EQ(rooms.size(), want.positions.size() + 1);
    for (size_t i = 0; i < want.positions.size(); ++i) {
      EXPECT_NEAR(rooms[i + 1]->position.x, want.positions[i].x, 1e-4f) << i;
      EXPECT_NEAR(rooms[i + 1]->position.z, want.positions[i].z, 1e-4f) << i;
    }
    EXPECT_EQ(f.generator->Layout().boss, want.boss);
  }
}

// A level is a boss level when it divides by 4 without remainder, which includes level 0. The boss
// index counts from 0 after the start room, so 1 means the second room.
TEST(LevelGenerator, EveryFourthLevelPutsTheBossSecond) {
  struct Case {
    int level;
    int boss;
  };
  for (const Case c :
       {Case{0, 1}, Case{4, 1}, Case{8, 1}, Case{1, -1}, Case{2, -1}, Case{3, -1}, Case{5, -1}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GeneratorFixture f(c.level);
    AddStandardRooms();
    ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), "")));
    EXPECT_EQ(f.generator->Layout().boss, c.boss);
    const auto chain = f.Chain();
    EXPECT_EQ(std::count(chain.begin(), chain.end(), "Boss"), c.boss < 0 ? 0 : 1);
    if (c.boss >= 0) {
      EXPECT_EQ(chain.at(1), "Boss");
    }
  }
}

TEST(LevelGenerator, EndsWithAFinishThroughATopExitAndUsesEachTemplateOnce) {
  for (int level = 0; level < 16; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GeneratorFixture f(level);
    AddStandardRooms();
    ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), "")));
    // The root is at the centre of a 10 x 10 floor, so two rooms are apart when their centres
    // differ by at least 10 on one axis.
    const auto rooms = f.generator->Layout().Rooms();
    EXPECT_EQ(rooms.back()->templatePath, "Test/Rooms/Finish");
    EXPECT_EQ(rooms.back()->side, "Top");
    EXPECT_EQ(rooms.at(1)->side, "Top") << "the first room hangs off the start room's top";
    std::map<std::string, int> uses;
    for (const std::string& name : f.Chain()) ++uses[name];
    for (const auto& [name, n] : uses)
      if (name != "Emergency") {
        EXPECT_EQ(n, 1) << name;
      }
    // A room left through a side is never entered from it, so no two rooms overlap.
    for (size_t i = 0; i < rooms.size(); ++i)
      for (size_t j = i + 1; j < rooms.size(); ++j)
        EXPECT_TRUE(std::fabs(rooms[i]->position.x - rooms[j]->position.x) >= 10 ||
                    std::fabs(rooms[i]->position.z - rooms[j]->position.z) >= 10)
            << i << " and " << j;
  }
}

TEST(LevelGenerator, AnExhaustedPoolAndALastRoomWithoutTopExitBringTheEmergencyRoom) {
  // Only rooms left through a side: the second room finds nothing entered from that side (the pool is
  // spent), and the last room has no top exit, so one emergency room comes before the finish.
  GeneratorFixture f(1);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene({"OnlyRight"}, R"(, "roomsCount": 2)")));
  EXPECT_EQ(f.Chain(), (std::vector<std::string>{"OnlyRight", "Emergency", "Finish"}));
  const auto rooms = f.generator->Layout().Rooms();
  EXPECT_EQ(rooms[2]->side, "Right");

  // The same chain by another way: above, the emergency room filled the second of two ordinary
  // places; here the single ordinary place is taken and the emergency room is added only to reach
  // a top exit.
  GeneratorFixture g(1);
  AddStandardRooms();
  ASSERT_TRUE(g.Load(GeneratorScene({"OnlyRight"}, R"(, "roomsCount": 1)")));
  EXPECT_EQ(g.Chain(), (std::vector<std::string>{"OnlyRight", "Emergency", "Finish"}));
  EXPECT_EQ(g.generator->Layout().Rooms()[2]->side, "Right") << "the emergency room on the side it can reach";
  EXPECT_EQ(g.generator->Layout().Rooms()[3]->side, "Top");
}

// With the pool spent after the first "Up", the next three places would otherwise fall to the
// emergency room. Level 3 has no boss to break the row.
TEST(LevelGenerator, DuplicatesAreAllowedWhenAsked) {
  GeneratorFixture f(3);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene({"Up"}, R"(, "canHaveDuplicateRooms": true, "roomsCount": 4)")));
  EXPECT_EQ(f.Chain(), (std::vector<std::string>{"Up", "Up", "Up", "Up", "Finish"}));
}

TEST(LevelGenerator, BridgesJoinEachGapAndBelongToTheRoomsOnBothSides) {
  GeneratorFixture f(2);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), "")));
  const auto& placed = f.generator->PlacedRooms();
  // The start room, five ordinary rooms and the finish make 7; an emergency room before the finish
  // makes 8.
  ASSERT_GE(placed.size(), 7u);
  for (size_t i = 0; i < placed.size(); ++i) {
    // The first and last rooms touch one bridge, the rooms between them two.
    const size_t want = (i == 0 || i + 1 == placed.size()) ? 1 : 2;
    EXPECT_EQ(placed[i]->roomBridges.size(), want) << i;
  }
  // Checks the order within roomBridges as well: the bridge a room is entered by comes first, the
  // one it is left by last, and neighbours share the same object.
  for (size_t i = 1; i < placed.size(); ++i)
    EXPECT_EQ(placed[i - 1]->roomBridges.back(), placed[i]->roomBridges.front());
  // The navigation covers the chain: a path from the start room to the finish room.
  platform::NavMeshPath path;
  EXPECT_TRUE(platform::NavMesh::CalculatePath(Vector3(0, 0, 0), placed.back()->transform().Position(),
                                               platform::NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, platform::NavMeshPathStatus::PathComplete);
}

// Records where its object stands when it is created.
class WhereCreated : public platform::Component {
 public:
  // Static, so it outlives a single test and has to be cleared before the load that is to be
  // measured.
  static inline std::vector<Vector3> seen;
  // Awake runs as the object is created. A room created elsewhere and moved afterwards would
  // record the wrong place here.
  void Awake() override { seen.push_back(transform().Position()); }
};

TEST(LevelGenerator, PlacesByTheEntrancesMeasuredOffsetAndCopiesStraightToThePlace) {
  GeneratorFixture f(1);
  // The type name has to be known before the room that uses it is created.
  platform::TypeRegistry::Global().Add<WhereCreated>("WhereCreated");
  AddStandardRooms();
  // The entrance sits under a turned and shifted frame: its local position says (1, 0, 0), its offset from
  // the root is (2, 0, -1).
  AddRoom({"Nested", "D", "T",
           R"(, {"name": "Frame", "position": [2, 0, 0], "rotation": [0, 90, 0],
                 "children": [{"name": "Door", "position": [1, 0, 0]}]},
               {"name": "Spy", "components": [{"type": "WhereCreated"}]})",
           "", R"(["Nested/Frame/Door"])"});
  WhereCreated::seen.clear();
  ASSERT_TRUE(f.Load(GeneratorScene({"Nested"}, R"(, "roomsCount": 1)")));
  ASSERT_EQ(f.Chain().front(), "Nested");
  RoomDescription* room = f.generator->PlacedRooms().at(1).Get();
  const Vector3 door = room->transform().Find("Frame/Door")->Position();
  const Vector3 exit = f.generator->Layout().Rooms()[0]->position;  // the start room at the origin
  // The exit edge is at z 5 and the bridge is 8 long, so the door belongs at z 13 and the root at
  // 14. Placing by the local position (1, 0, 0) would put the root at 13 and the door at 12.
  EXPECT_NEAR(door.z, exit.z + 5 + 8, 1e-4f);
  EXPECT_NEAR(door.y, 0, 1e-4f);
  // The bridge runs straight along z, so the door keeps the x of the drawn exit point, -1.5 or
  // 1.5.
  EXPECT_NEAR(std::fabs(door.x), 1.5f, 1e-4f);
  ASSERT_EQ(WhereCreated::seen.size(), 1u);
  EXPECT_NEAR(WhereCreated::seen[0].z, room->transform().Position().z, 1e-4f) << "created where it stands";
}

// The generator's defaults are a loop of 10 and an offset of 0.1, so level 13 wraps to 3 and gives
// 3/10 + 0.1.
TEST(LevelGenerator, LevelThirteenColoursAtPointFour) {
  GeneratorFixture f(13);
  AddStandardRooms();
  platform::Resources::AddAsset("Test/Floor", std::make_unique<platform::Material>());
  auto* material = platform::Resources::LoadAsset<platform::Material>("Test/Floor");
  const std::string pairs =
      R"(, "gradientMaterialPairs": [{"material": "Test/Floor", "gradient": {"colorKeys": [
      {"color": [0, 0, 0, 1], "time": 0}, {"color": [1, 1, 1, 1], "time": 1}]}}])";
  ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), pairs)));
  EXPECT_FLOAT_EQ(f.generator->ColorPosition(13), 0.4f);
  f.ctx.Step();
  EXPECT_NEAR(material->color().r, 0.4f, 1e-5f);
  bool logged = false;
  for (const auto& line : platform::Log::Lines()) logged |= line.text.find("level 13") != std::string::npos;
  EXPECT_TRUE(logged);
  f.ctx.LoadScene(R"({"objects": []})");
  // Unlike LevelColoring, which gives a material its own colour back, the generator leaves the
  // gradient's colour at time 0.
  EXPECT_NEAR(material->color().r, 0.0f, 1e-5f) << "back to the gradient's start when the level goes";
}

// The load still succeeds: bad numbers are logged and flagged through HadContentError, and the
// level is built with the defaults.
TEST(LevelGenerator, RefusesAPeriodOrLoopCountOfZeroAndCarriesOnWithTheDefaults) {
  GeneratorFixture f(8);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), R"(, "bossLevelPeriod": 0, "fullLoopCount": -3)")));
  EXPECT_TRUE(f.LoggedError("field bossLevelPeriod is 0"));
  EXPECT_TRUE(f.LoggedError("field fullLoopCount is -3"));
  EXPECT_TRUE(f.generator->HadContentError());
  // The field itself is overwritten with the default, so later readers see 4 too. Level 8 is then
  // a boss level, and its colour is 8/10 + 0.1 = 0.9.
  EXPECT_EQ(f.generator->bossLevelPeriod, 4);
  EXPECT_EQ(f.generator->Layout().boss, 1);
  EXPECT_FLOAT_EQ(f.generator->ColorPosition(8), 0.9f);
}

TEST(LevelGenerator, WithoutFinishRoomsTheEmergencyRoomEndsTheChainAndSaysWhy) {
  GeneratorFixture f(1);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene({"Up"}, R"(, "roomsCount": 1)", "[]")));
  EXPECT_TRUE(f.LoggedError("field finishPrefabs is empty"));
  // "Up" has a top exit, so this emergency room stands in for the finish and isn't the extra one
  // placed before it.
  EXPECT_EQ(f.Chain(), (std::vector<std::string>{"Up", "Emergency"}));
}

TEST(LevelGenerator, ARoomWithoutExitsIsFollowedByTheEmergencyRoom) {
  GeneratorFixture f(2);
  AddStandardRooms();
  AddRoom({"DeadEnd", "D", ""});
  ASSERT_TRUE(f.Load(GeneratorScene({"DeadEnd"}, R"(, "roomsCount": 2)")));
  EXPECT_TRUE(f.LoggedError("declares no exit"));
  // The emergency room counts as the second of the two ordinary rooms, and its top exit lets the
  // finish follow directly.
  EXPECT_EQ(f.Chain(), (std::vector<std::string>{"DeadEnd", "Emergency", "Finish"}));
}

TEST(LevelGenerator, ABossRoomWithoutTheNeededEntranceIsAContentErrorNotANull) {
  GeneratorFixture f(4);
  AddStandardRooms();
  // Must come after AddStandardRooms, which registers a "Boss" under the same path.
  AddRoom({"Boss", "L", "T"});  // replaces the fixture's boss: no entrance from below
  ASSERT_TRUE(f.Load(GeneratorScene({"Up"}, R"(, "roomsCount": 3)")));
  EXPECT_TRUE(
      f.LoggedError("bossRoom 'Test/Rooms/Boss' has no entrance facing a Top exit (enterDownPoints)"));
  // "Up" leaves through the top, where this boss can't be entered, so the second place falls to
  // the emergency room. The pool is spent by then, so the third does too.
  EXPECT_EQ(f.Chain(), (std::vector<std::string>{"Up", "Emergency", "Emergency", "Finish"}));
  EXPECT_EQ(f.generator->Layout().boss, -1);
}

TEST(LevelGenerator, ASecondGenerationLeavesNoTraceOfTheFirstInTheNavigation) {
  GeneratorFixture f(1);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), "")));
  // Refs rather than raw pointers, so the test can see the objects die. The start room is skipped
  // because it belongs to the scene and serves both chains.
  std::vector<platform::Ref<RoomDescription>> old(f.generator->PlacedRooms().begin() + 1,
                                                  f.generator->PlacedRooms().end());
  // A copy, because the second generation replaces the generator's layout; the entries that
  // first.Rooms() points to live in this copy.
  const LevelLayout first = f.generator->Layout();
  platform::Prefs::SetInt("currentLevel", 2);
  f.generator->GenerateLevel();
  for (auto& room : old) {
    // Destruction waits for the end of the frame, so the old rooms still exist here but must
    // already be inactive.
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->gameObject().ActiveInHierarchy()) << "gone from the world at once";
  }
  // A room of the first chain where the second has nothing has no navigation under it.
  int checked = 0;
  // Looks only at old rooms with no new entry within 12 on both axes. A new room 12 away has its
  // edge 7 from the sampled point, well outside the search radius of 1, so a hit would have to
  // come from the first chain.
  for (const LayoutEntry* r : first.Rooms()) {
    bool taken = false;
    for (const LayoutEntry& e : f.generator->Layout().rooms)
      taken |= std::fabs(e.position.x - r->position.x) < 12 && std::fabs(e.position.z - r->position.z) < 12;
    if (taken) continue;
    ++checked;
    platform::NavMeshHit hit;
    EXPECT_FALSE(platform::NavMesh::SamplePosition(r->position, hit, 1.0f, platform::NavMesh::AllAreas));
  }
  // Guards against an empty pass, should the two chains cover the same ground throughout.
  EXPECT_GT(checked, 0);
  RoomDescription* start = f.generator->PlacedRooms().front().Get();
  ASSERT_EQ(start->roomBridges.size(), 1u) << "the start room keeps only the new chain's bridge";
  EXPECT_TRUE(start->roomBridges[0]->gameObject().ActiveInHierarchy());
  f.ctx.Step();
  for (auto& room : old) EXPECT_FALSE(room) << "destroyed at the end of the frame";
}

TEST(LevelGenerator, EachGenerationWritesItsLayoutToTheTrace) {
  // The recorder has to exist before Load, because the level is generated during the load.
  tether::testing::TraceRecorder trace;
  GeneratorFixture f(4);
  AddStandardRooms();
  ASSERT_TRUE(f.Load(GeneratorScene(StandardPool(), R"(, "seedOffset": 3)")));
  const auto events = trace.Events("LevelGenerated");
  ASSERT_EQ(events.size(), 1u);
  const auto& fields = events[0].fields;
  EXPECT_EQ(std::get<int>(fields.at(0).second), 4);
  // The seed is the level plus seedOffset, 4 + 3. The boss still follows the level: 4 divides by
  // the period of 4, while 7 would not.
  EXPECT_EQ(std::get<int>(fields.at(1).second), 7);
  EXPECT_EQ(std::get<int>(fields.at(2).second), 4);
  EXPECT_EQ(std::get<int>(fields.at(3).second), 1);
  EXPECT_EQ(std::get<platform::TraceJson>(fields.at(4).second).text,
            LayoutRoomsToJson(f.generator->Layout()));
  // rfind with position 0 can match only at the start, so this is a prefix check. The expected
  // text stops at the first bridge's side, before the values that depend on draws.
  EXPECT_EQ(
      LayoutToJson(f.generator->Layout())
          .rfind(
              R"({"level":4,"seed":7,"bossLevelPeriod":4,"boss":1,"rooms":[{"template":"StartRoom","side":"Start","position":[0,0,0]},{"template":"Interactables/Bridge","side":"Top")",
              0),
      0u);
}

}  // namespace
}  // namespace game::level
