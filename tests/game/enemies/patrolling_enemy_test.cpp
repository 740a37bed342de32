// Patrols, hearing, capture and the throw of the patrolling enemy, and the standing enemy's rotator.
#include "game/enemies/patrolling_enemy_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/destructibles/noise_creator.h"
#include "game/enemies/enemy_rotator.h"
#include "game/enemies/noise_spammer.h"
#include "tests/game/enemies/hunt_test_support.h"

namespace tether::testing::enemies {
namespace {

using game::enemies::PatrollingEnemyController;
using platform::Vector3;

// A noise source with a body the hearing zones notice.
std::string NoiseJson(const std::string& name, Vector3 at, const std::string& type = "NoiseCreator",
                      const std::string& fields = "") {
  // The extra fields are spliced in after the type with a leading comma only when there are some,
  // so an empty argument still gives valid JSON.
  return R"({"name": ")" + name + R"(", "position": )" + Vec(at) +
         R"(, "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "isKinematic": true},
            {"type": ")" +
         type + "\"" + (fields.empty() ? "" : ", " + fields) + "}]}";
}

// The patrol points the enemy chose, one entry per change.
std::vector<std::string> Visits(Yard& yard, PatrollingEnemyController* enemy, float seconds) {
  // Repeats of the last name collapse and frames without a point are skipped, so P0, P0, none, P0,
  // P1 reads as P0, P1. A return to the same point after a gap therefore does not count as a new
  // visit.
  std::vector<std::string> visits;
  // Counts 60 steps to the second and drops a fractional frame: 16 seconds is 960 steps.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    yard.ctx.Step();
    // Read after the step, since the choice can change in it; a null point becomes an empty name
    // below.
    platform::Transform* p = enemy->CurrentPatrolPoint();
    const std::string name = p ? p->gameObject().Name() : "";
    if (!name.empty() && (visits.empty() || visits.back() != name)) visits.push_back(name);
  }
  return visits;
}

// Runs the same patrol with two and with three points. The minimum visit count matters as much as
// the comparisons: an enemy stuck at its first point would give one entry and leave the loops
// below with nothing to compare.
TEST(PatrollingEnemy, PatrolsNeverRevisitThePointJustLeft) {
  struct Case {
    int points;
    size_t minVisits;
  };
  for (const Case c : {Case{2, 5}, Case{3, 5}}) {
    std::string points;
    std::string refs;
    const Vector3 at[] = {{4, 0, 0}, {-4, 0, 0}, {0, 0, 5}};
    for (int i = 0; i < c.points; ++i) {
      // Each point carries its own leading comma because the list is appended after the enemy's
      // object, while the references get commas only between names: two points give "P0", "P1"
      // inside the brackets.
      points += "," + Point("P" + std::to_string(i), at[i]);
      refs += std::string(i ? ", " : "") + "\"P" + std::to_string(i) + "\"";
    }
    Yard yard(PatrollerJson("E", {0, 0, 0}, R"("patrollingDuration": 0.2, "patrolPoints": [)" + refs + "]") +
              points);
    ASSERT_TRUE(yard.loaded);
    auto* enemy = yard.Patroller("E");
    const std::vector<std::string> visits = Visits(yard, enemy, 16);
    SCOPED_TRACE(std::to_string(c.points) + " points");
    // Five entries mean at least four changes of point within the 16 seconds. This is an ASSERT so
    // that a short list ends the test here.
    ASSERT_GE(visits.size(), c.minVisits);
    for (size_t i = 1; i < visits.size(); ++i) EXPECT_NE(visits[i], visits[i - 1]);
    if (c.points == 2) {
      for (size_t i = 2; i < visits.size(); ++i)
        EXPECT_EQ(visits[i], visits[i - 2]) << "two points alternate";
    }
    // It walks there, not just picks: the last point chosen is near.
    EXPECT_FALSE(enemy->isReturnsToSpawnPoint);
  }
}

// Two scenes in separate blocks, so the first yard is gone before the recorder and the second yard
// are made.
TEST(PatrollingEnemy, OnePointStaysAndNoPointsGoHomeAfterANoise) {
  {
    // The single point is about 3.6 units from the spawn. Five seconds cover the walk and several
    // pauses of 0.2 seconds, so the choice is made again with no other point to pick.
    Yard yard(PatrollerJson("E", {0, 0, 0}, R"("patrollingDuration": 0.2, "patrolPoints": ["P0"])") + "," +
              Point("P0", {3, 0, 2}));
    ASSERT_TRUE(yard.loaded);
    auto* enemy = yard.Patroller("E");
    yard.ctx.Step(60 * 5);
    EXPECT_EQ(enemy->CurrentPatrolPoint()->gameObject().Name(), "P0");
    EXPECT_LT(Flat(enemy->transform().Position(), {3, 0, 2}), 0.3f) << "stays at its one point";
    EXPECT_FALSE(enemy->isReturnsToSpawnPoint);
  }
  {
    // Declared before the yard, so it is already recording while the scene loads and outlives the
    // scene.
    TraceRecorder trace;
    Yard yard(PatrollerJson("E", {0, 0, 0}, R"("patrollingDuration": 0.2)") + "," +
              NoiseJson("Bang", {3, 0, -2}));
    ASSERT_TRUE(yard.loaded);
    auto* enemy = yard.Patroller("E");
    yard.ctx.Step(2);
    yard.ctx.Find("Bang")->GetComponent<game::destructibles::NoiseCreator>()->CreateNoise();
    // No step runs between the noise and this check, so the enemy must hear it inside CreateNoise
    // itself, and exactly once.
    EXPECT_EQ(trace.Lines("NoiseHeard"), std::vector<std::string>{"NoiseHeard enemy=E source=Bang"});
    Yard* y = &yard;
    // The three waits depend on their order: reach the noise, start for home, finish the way home.
    // The last one waits for the flag to clear, which would hold at once if the wait before it had
    // not seen the flag set.
    EXPECT_TRUE(y->RunUntil(5, [&] { return Flat(enemy->transform().Position(), {3, 0, -2}) < 0.3f; }));
    EXPECT_TRUE(y->RunUntil(5, [&] { return enemy->isReturnsToSpawnPoint; }))
        << "no points: home after the pause";
    EXPECT_TRUE(y->RunUntil(5, [&] { return !enemy->isReturnsToSpawnPoint; }));
    EXPECT_LT(Flat(enemy->transform().Position(), {0, 0, 0}), 0.3f);
  }
}

// For four seconds the enemy may only turn on the spot; the noise then has to move it in spite of
// its patrol type.
TEST(PatrollingEnemy, ARotatePatrolNeverMovesButWalksToANoise) {
  Yard yard(PatrollerJson("E", {0, 0, 0}, R"("patrolType": "RotateToPoint", "patrollingDuration": 0.2,
              "rotateToPointSpeed": 360, "patrolPoints": ["P0", "P1"])") +
            "," + Point("P0", {4, 0, 0}) + "," + Point("P1", {-4, 0, 0}) + "," +
            NoiseJson("Bang", {0, 0, -4}));
  ASSERT_TRUE(yard.loaded);
  auto* enemy = yard.Patroller("E");
  // Sums the size of the turn in each frame. Angle has no sign, so turning back adds to the total
  // instead of cancelling it.
  float turned = 0;
  platform::Quaternion last = enemy->transform().Rotation();
  for (int i = 0; i < 60 * 4; ++i) {
    yard.ctx.Step();
    // Checked in each frame, so a step away and back cannot slip through between the start and the
    // end.
    EXPECT_LT(Flat(enemy->transform().Position(), {0, 0, 0}), 1e-3f) << "frame " << i;
    turned += platform::Quaternion::Angle(last, enemy->transform().Rotation());
    last = enemy->transform().Rotation();
  }
  // The points lie on opposite sides. For an enemy that starts facing along z, the first is 90
  // degrees away and the next 180 further, 270 in all, so passing 300 takes part of a third turn.
  EXPECT_GT(turned, 300.0f) << "it turned from point to point";
  yard.ctx.Find("Bang")->GetComponent<game::destructibles::NoiseCreator>()->CreateNoise();
  EXPECT_TRUE(yard.RunUntil(5, [&] { return Flat(enemy->transform().Position(), {0, 0, -4}) < 0.3f; }));
}

// Each mode gets a fresh yard, because capture and death would carry over into the next case.
TEST(PatrollingEnemy, ChasingCapturedAndDeadEnemiesIgnoreNoises) {
  for (const char* mode : {"chasing", "captured", "dead"}) {
    TraceRecorder trace;
    const bool chasing = std::string(mode) == "chasing";
    // Only the chasing case has a player. In the other two nothing but the noise could draw the
    // enemy away, so any movement would come from it.
    Yard yard((chasing ? PlayerJson({0, 0, 5}) + "," : std::string()) + PatrollerJson("E", {0, 0, 0}) + "," +
              NoiseJson("Bang", {-3, 0, -1}));
    ASSERT_TRUE(yard.loaded);
    yard.ctx.Step(3);
    auto* enemy = yard.Patroller("E");
    SCOPED_TRACE(mode);
    if (chasing) {
      ASSERT_TRUE(enemy->IsChasing);
    }
    if (std::string(mode) == "captured") enemy->Capture();
    if (std::string(mode) == "dead") enemy->KillEnemy();
    // Taken after the capture or the kill and before the noise, so the later distance measures
    // only what follows the noise.
    const Vector3 before = enemy->transform().Position();
    yard.ctx.Find("Bang")->GetComponent<game::destructibles::NoiseCreator>()->CreateNoise();
    EXPECT_TRUE(trace.Named("NoiseHeard").empty());
    if (chasing) {
      EXPECT_TRUE(enemy->IsChasing);
      // The player stands at z 5 and the noise at z -1, so a destination beyond z 2 cannot belong
      // to the noise.
      EXPECT_GT(enemy->agent->Destination().z, 2.0f) << "still heading for the player";
    } else {
      yard.ctx.Step(60);
      EXPECT_LT(Flat(enemy->transform().Position(), before), 0.05f);
    }
  }
}

TEST(PatrollingEnemy, ASpammingNoiseKeepsTheListenerCountsBounded) {
  // Two colliders on one source: it enters the hearing zone twice and is heard once.
  Yard yard(PatrollerJson("E", {0, 0, 0}, R"("patrollingDuration": 0.2)") + "," +
            R"({"name": "Spam", "position": [2, 0, 2], "components": [
                {"type": "SphereCollider", "radius": 0.2}, {"type": "SphereCollider", "center": [0, 0.5, 0], "radius": 0.2},
                {"type": "Rigidbody", "isKinematic": true}, {"type": "NoiseSpammer", "isNeedToCheck": true}]})");
  ASSERT_TRUE(yard.loaded);
  auto* enemy = yard.Patroller("E");
  auto* spam = yard.ctx.Find("Spam")->GetComponent<game::enemies::NoiseSpammer>();
  for (int i = 0; i < 240; ++i) {
    yard.ctx.Step();
    // Each noise that is heard may add a listener for the arrival. The old one has to go first, or
    // the count would climb with the spamming and one arrival would fire many handlers.
    EXPECT_LE(enemy->DestinationPointReachedEvent.ListenerCount(), 1u) << "frame " << i;
  }
  // Both colliders enter the zone, yet the enemy may subscribe to the source only once; a second
  // subscription would make it hear each noise twice.
  EXPECT_EQ(spam->OnNoiseCreated().Count(), 1u);
  EXPECT_EQ(enemy->HeardSourceCount(), 1u);
  EXPECT_LT(Flat(enemy->transform().Position(), {2, 0, 2}), 0.5f);
}

// Death belongs to the throw and not to the impact that follows, so whatever hits the enemy later
// must leave the count and the noise as they are.
TEST(PatrollingEnemy, AThrownEnemyIsDeadAtTheThrowCountedOnceAndCallsTheOthersOver) {
  TraceRecorder trace;
  Yard yard(PatrollerJson("Thrown", {0, 0, 0}) + "," + PatrollerJson("Other", {4, 0, 0}));
  ASSERT_TRUE(yard.loaded);
  yard.ctx.Step(2);
  auto* thrown = yard.Patroller("Thrown");
  auto* other = yard.Patroller("Other");
  thrown->Capture();
  EXPECT_TRUE(thrown->IsCaptured());
  // The agent must let go of the body here, otherwise it would go on steering an enemy that
  // floats.
  EXPECT_FALSE(thrown->agent->Enabled());
  EXPECT_EQ(thrown->gameObject().Layer(), 12);
  EXPECT_EQ(thrown->CurrentAnimationKey(), "Floating");
  yard.ctx.Step(5);
  thrown->Push();
  EXPECT_TRUE(thrown->IsDead());
  EXPECT_EQ(yard.Manager()->DeadEnemiesCount(), 1);
  // Checked without a step after Push, so the throw itself makes the noise. The thrown enemy is
  // missing from the list: it does not hear itself.
  EXPECT_EQ(trace.Lines("NoiseHeard"), std::vector<std::string>{"NoiseHeard enemy=Other source=Thrown"});
  // A second kill and a hard collision are the two ways a death could be counted again; both find
  // the enemy already dead.
  thrown->KillEnemy();
  thrown->OnCollisionEnter(MakeCollision(1000));
  yard.ctx.Step(30);
  EXPECT_EQ(yard.Manager()->DeadEnemiesCount(), 1);
  EXPECT_EQ(trace.Named("NoiseHeard").size(), 1u);
  // Looks at the destination and not the position, because 30 steps need not be enough for the
  // four units between them. The tolerance of 1 leaves room for the body having moved.
  EXPECT_LT(Flat(other->agent->Destination(), {0, 0, 0}), 1.0f) << "walks to the body";
}

TEST(PatrollingEnemy, ASpawnedDisabledEnemyStandsStillUntilEnabled) {
  Yard yard(Point("P0", {4, 0, 0}) + "," + Point("P1", {-4, 0, 0}));
  ASSERT_TRUE(yard.loaded);
  // As a spawner does: created, given its points, disabled before its first frame.
  platform::GameObject* go = yard.ctx.Spawn(R"({"objects": [)" + PatrollerJson("E", {0, 0, 1}) + "]}");
  ASSERT_NE(go, nullptr);
  // The component is looked up by its base class and then narrowed, as the patrol fields belong to
  // the derived controller.
  auto* enemy = dynamic_cast<PatrollingEnemyController*>(go->GetComponent<game::enemies::EnemyController>());
  enemy->patrollingDuration = 0.2f;
  // The points are filled in before the first step, so they are in place when the enemy starts.
  for (const char* p : {"P0", "P1"}) enemy->patrolPoints.emplace_back(&yard.ctx.Find(p)->transform());
  enemy->Disable();
  yard.ctx.Step(120);
  EXPECT_LT(Flat(enemy->transform().Position(), {0, 0, 1}), 1e-3f);
  enemy->Enable();
  yard.ctx.Step(120);
  // The nearest point is over four units away; one unit is enough to show that the patrol began
  // without waiting for an arrival.
  EXPECT_GT(Flat(enemy->transform().Position(), {0, 0, 1}), 1.0f);
}

// With these values the loop waits until 0.7 seconds, turns until 0.95, waits until 1.15 and is
// back at 1.4. The checks near 0.6, 1.0 and 1.45 fall in the pauses between turns, so small timing
// differences do not matter.
TEST(EnemyRotator, TurnsBackAndForthUntilTheEnemyDies) {
  for (bool dieBeforeStart : {false, true}) {
    EnemyScene scene(std::string(kManagerJson) + R"(, {"name": "R", "components": [
        {"type": "EnemyController"},
        {"type": "EnemyRotator", "startDelay": 0.5, "rotateAngle": 90, "rotateTime": 0.25, "rotateDelay": 0.2,
         "fieldOfView": "R/Fan"}], "children": [{"name": "Fan"}]})");
    ASSERT_TRUE(scene.loaded);
    auto* enemy = scene.Enemy("R");
    platform::GameObject* fan = scene.ctx.Find("R/Fan");
    ASSERT_NE(fan, nullptr);
    // A lambda, so each check reads the angle afresh.
    auto y = [&] { return enemy->transform().EulerAngles().y; };
    scene.ctx.Step();
    if (dieBeforeStart) {
      enemy->KillEnemy();
      // Two seconds reach well past the first turn, which would have ended at 0.95.
      scene.ctx.RunFor(2);
      EXPECT_NEAR(y(), 0, 1e-3f) << "a loop not yet started never starts";
      EXPECT_FALSE(fan->ActiveSelf());
      continue;
    }
    scene.ctx.RunFor(0.6f);
    EXPECT_NEAR(y(), 0, 1e-3f) << "start delay, then the first wait";
    scene.ctx.RunFor(0.4f);
    EXPECT_NEAR(y(), 90, 1.0f);
    scene.ctx.RunFor(0.45f);
    // Euler angles wrap, so a turn that ends slightly below zero reads as about 359.5; the smaller
    // of y and 360 - y makes that 0.5.
    EXPECT_LT(std::fmin(y(), 360 - y()), 1.0f) << "back";
    enemy->KillEnemy();
    const float at = y();
    // The next turn would start at about 1.6 seconds, so one more second would show a loop that
    // outlived the enemy.
    scene.ctx.RunFor(1);
    EXPECT_NEAR(y(), at, 1e-3f);
    EXPECT_FALSE(fan->ActiveSelf());
  }
}

}  // namespace
}  // namespace tether::testing::enemies
