// Auto-lock: the zone's choice among markers, line of sight, and markers that switch off with their owner.
#include "game/enemies/enemy_auto_lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/capture/auto_lock.h"
#include "game/capture/auto_lock_zone_controller.h"
#include "game/enemies/enemy_controller.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::capture::AutoLock;
using game::capture::AutoLockZoneController;
using game::capture::IAutoLock;
using platform::Vector3;
using namespace tether::testing::enemies;

constexpr int kMarkerLayer = 20;
constexpr float kDeg = 3.14159265f / 180;

// The zone on a player stand-in at the origin facing +z: the shipped zone template (its trigger reaching
// 8 units ahead), or the bare controller with markers listed by hand.
std::string Zone(bool withTrigger) {
  // These references name scene objects, so both variants below also create an empty "Reticle"
  // next to the player.
  const std::string wiring =
      R"("raycastPoint": "Player", "rotatable": "Player", "autoLockTargetVisual": "Reticle")";
  if (withTrigger)
    return R"({"name": "Player", "children": [{"template": "Capture/AutoLockZone", "name": "Zone",
               "overrides": [{"type": "AutoLockZoneController", )" +
           wiring + R"(}]}]}, {"name": "Reticle"})";
  // The mask takes in layer 0 as well as the marker layer. Objects without a layer of their own,
  // such as the wall in the line-of-sight test, must be hit by the ray for it to be blocked.
  return R"({"name": "Player", "components": [{"type": "AutoLockZoneController", "layerMask": )" +
         std::to_string(1 | (1 << kMarkerLayer)) + ", " + wiring + R"(}]}, {"name": "Reticle"})";
}

// A marker with its own kinematic body, so that a ray names it.
std::string Marker(const std::string& name, Vector3 at) {
  return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(kMarkerLayer) + R"(, "position": )" +
         Vec(at) + R"(, "components": [{"type": "Rigidbody", "isKinematic": true},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}, {"type": "AutoLock"}]})";
}

// Measures the angle from +z towards +x at height 0: At(30, 3) is about (1.5, 0, 2.6), and a
// negative angle lies on the -x side.
Vector3 At(float degrees, float distance) {
  return {distance * std::sin(degrees * kDeg), 0, distance * std::cos(degrees * kDeg)};
}

// The trace recorder is declared before the scene, so it is already recording while the scene
// loads and outlives it.
struct LockFixture {
  explicit LockFixture(const std::string& objects, bool withTrigger = false)
      : scene(std::string(kGameManagerJson) + "," + kManagerJson + "," + Zone(withTrigger) +
              (objects.empty() ? "" : "," + objects)) {
    // Searching from the player covers both variants: the bare controller sits on the player
    // itself, the template's controller on a child.
    zone = scene.ctx.Find("Player")->GetComponentInChildren<AutoLockZoneController>();
  }
  // Calls the zone's enter handler directly, in place of a trigger event, so the order of the
  // calls sets the order of the zone's list. The named object must exist and carry a collider,
  // since both are dereferenced.
  void List(const char* name) {
    zone->HandleEnter(*scene.ctx.Find(name)->GetComponent<platform::Collider>());
  }
  std::string Current() {
    IAutoLock* m = zone->CurrentLock();
    return m ? m->MarkerObject().Name() : "none";
  }
  TraceRecorder trace;
  EnemyScene scene;
  AutoLockZoneController* zone = nullptr;
};

// A later marker replaces the current choice when it is nearer in angle and in distance. B has the
// smaller angle than A but is farther away, so whichever is listed first stays. C, at 3 degrees
// and 3 units, beats both.
TEST(AutoLockZoneController, PicksTheMarkerNearestInAngleAndDistanceInListOrder) {
  struct Case {
    const char* name;
    std::vector<const char*> order;
    const char* expected;
  };
  // A at 10 degrees and 4 units, B at 5 degrees and 6 units: neither is nearer in both.
  const Case cases[] = {
      {"A listed first keeps it", {"A", "B"}, "A"},
      {"B listed first keeps it", {"B", "A"}, "B"},
      {"C, nearer in both, beats either", {"A", "B", "C"}, "C"},
      {"alone, B is picked", {"B"}, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LockFixture f(Marker("A", At(10, 4)) + "," + Marker("B", At(5, 6)) + "," + Marker("C", At(-3, 3)));
    ASSERT_TRUE(f.scene.loaded);
    // Lengthens the ray so that it reaches B at 6 units, beyond the usual 5.
    f.zone->angleLength = 10;
    for (const char* m : c.order) f.List(m);
    f.scene.ctx.Step();
    EXPECT_EQ(f.Current(), c.expected);
    EXPECT_TRUE(f.zone->IsAutoLockTargetExist());
    EXPECT_EQ(f.zone->AutoLockTargetPosition(), f.scene.ctx.Find(c.expected)->transform().Position());
    EXPECT_EQ(f.trace.Lines("AutoLockTarget"),
              std::vector<std::string>{std::string("AutoLockTarget target=") + c.expected});
  }
}

TEST(AutoLockZoneController, TheConeEdgeIsInsideAndTheRayLengthIsTheReach) {
  LockFixture f(Marker("Edge", At(30, 3)) + "," + Marker("Far", At(0, 5.5f)));
  ASSERT_TRUE(f.scene.loaded);
  // Measured from the actual position instead of written as 30, because rounding in the sine and
  // cosine may put the marker slightly off 30 degrees and spoil the comparison at the exact edge.
  const float edge = Vector3::Angle(At(30, 3), Vector3::Forward());
  f.zone->angle = edge;
  f.List("Edge");
  f.scene.ctx.Step();
  EXPECT_EQ(f.Current(), "Edge") << "exactly at the cone's edge";
  // nextafter gives the closest smaller float, the least narrowing that can shut the marker out.
  f.zone->angle = std::nextafter(edge, 0.0f);
  f.scene.ctx.Step();
  EXPECT_EQ(f.Current(), "none") << "a hair outside";

  f.scene.ctx.Find("Edge")->GetComponent<AutoLock>()->isAutoLockDisabled = true;
  f.List("Far");  // its collider starts 5.2 units out, past the 5-unit ray
  f.scene.ctx.Step();
  EXPECT_EQ(f.Current(), "none");
  EXPECT_EQ(f.zone->TargetsInZone().size(), 1u) << "the disabled marker was dropped";
  // The marker's centre is at 5.5 and its radius is 0.3, so its surface starts at 5.2 and a ray of
  // 5.3 just touches it. The narrowed cone doesn't matter, as this marker lies straight ahead.
  f.zone->angleLength = 5.3f;
  f.scene.ctx.Step();
  EXPECT_EQ(f.Current(), "Far") << "now within reach";
}

// Hidden is nearer than Open in angle and distance and would win without the wall. The wall
// reaches 0.5 to each side at z = 2, where the line to Open at 20 degrees has already moved about
// 0.73 sideways, so that line stays clear.
TEST(AutoLockZoneController, AWallBlocksTheLineOfSight) {
  LockFixture f(
      Marker("Hidden", At(0, 4)) + "," + Marker("Open", At(20, 4.5f)) +
      R"(, {"name": "Wall", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [1, 2, 0.2]}]})");
  ASSERT_TRUE(f.scene.loaded);
  f.List("Hidden");
  f.List("Open");
  f.scene.ctx.Step();
  EXPECT_EQ(f.Current(), "Open");
}

TEST(AutoLockZoneController, MarkersComeAndGoThroughTheTriggerAndTheReticleWaitsForSomethingHeld) {
  LockFixture f(Marker("A", At(0, 4)), /*withTrigger=*/true);
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step(3);
  EXPECT_EQ(f.Current(), "A");
  platform::GameObject* reticle = f.zone->autoLockTargetVisual.Get();
  ASSERT_NE(reticle, nullptr);
  EXPECT_FALSE(reticle->ActiveSelf()) << "hidden with nothing held, the target still tracked";
  // Moves the marker far past the 8 units the trigger reaches; the steps that follow let physics
  // notice that it has left.
  f.scene.ctx.Find("A")->transform().SetPosition({0, 0, 20});
  f.scene.ctx.Step(2);
  EXPECT_EQ(f.Current(), "none") << "left the zone";
  EXPECT_TRUE(f.zone->TargetsInZone().empty());
}

// An enemy from the shipped template with the shipped marker under it, its push point moved to a child.
std::string EnemyWithMarker(const std::string& name, Vector3 at) {
  // References are written as paths from the scene's root, so the push point's path has to be put
  // together from the enemy's own name.
  return R"({"template": "Enemies/Enemy", "name": ")" + name + R"(", "position": )" + Vec(at) +
         R"(, "children": [{"template": "Enemies/AutoLockMarker", "name": "Lock",
            "overrides": [{"type": "EnemyAutoLock", "pointForPush": ")" +
         name + R"(/Lock/Push"}],
            "children": [{"name": "Push"}]}]})";
}

TEST(EnemyAutoLock, CapturingOrKillingTheTargetClearsIt) {
  for (bool capture : {true, false}) {
    SCOPED_TRACE(capture ? "captured" : "killed");
    LockFixture f(EnemyWithMarker("Grunt", {0, -0.9f, 4}), true);
    ASSERT_TRUE(f.scene.loaded);
    f.scene.ctx.Step(3);
    // The marker has to be the target first, or the checks for a cleared target would pass without
    // the enemy having done anything.
    ASSERT_EQ(f.Current(), "Lock");
    auto* enemy = f.scene.Enemy("Grunt");
    if (capture)
      enemy->Capture();
    else
      enemy->KillEnemy();
    f.scene.ctx.Step();
    EXPECT_EQ(f.Current(), "none") << "the last marker switched off is no longer the target";
    EXPECT_FALSE(f.zone->IsAutoLockTargetExist());
    // Losing the last target is traced as a change of its own, with "none" in place of a name.
    EXPECT_EQ(f.trace.Lines("AutoLockTarget").back(), "AutoLockTarget target=none");
  }
}

TEST(AutoLock, TheReticleOffsetIsTheLockPointsHeightAboveTheMarker) {
  LockFixture f(
      R"({"name": "M", "position": [1, 1, 1], "components": [{"type": "AutoLock", "pointForLockTarget": "M/Top"}],
                   "children": [{"name": "Top", "position": [0.5, 2, 0]}]})");
  ASSERT_TRUE(f.scene.loaded);
  auto* marker = f.scene.ctx.Find("M")->GetComponent<AutoLock>();
  // The marker is at (1, 1, 1) and the lock point at (1.5, 3, 1). The expected height is the
  // point's above the marker, 3 - 1 = 2, while the horizontal part runs from the point to the
  // marker, 1 - 1.5 = -0.5.
  EXPECT_EQ(marker->Offset(), Vector3(-0.5f, 2, 0));
  EXPECT_EQ(&marker->PointForPush(), &marker->transform()) << "an unset push point is the marker itself";
}

}  // namespace
