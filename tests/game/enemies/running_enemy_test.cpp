// The hunt: seeing, chasing, the jump attack timed by the attack clip's events, losing the player, the
// search, the wait, the walk home and the turn back.
#include "game/enemies/running_enemy_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/locate_player_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "tests/game/enemies/hunt_test_support.h"

namespace tether::testing::enemies {
namespace {

using game::enemies::PatrollingEnemyController;
using game::enemies::RunningEnemyController;
using platform::Vector3;

// The order decides, because the flags overlap. An attacking enemy is still chasing, so attack
// comes before chase, and a chasing enemy is also running, so chase comes before search. The timer
// exists before it is activated, so a walk to the last known position reads as search and only the
// wait there as think.
std::string State(const PatrollingEnemyController& e) {
  if (e.IsAttacking) return "attack";
  if (e.IsChasing) return "chase";
  if (e.isReturnsToSpawnPoint) return "home";
  if (e.RotateTween().IsActive()) return "turn";
  if (e.CurrentTimer() && e.CurrentTimer()->IsActivated) return "think";
  if (e.IsRunning) return "search";
  return "idle";
}

TEST(RunningEnemy, TheHuntWalksThroughEveryStateAndEndsFacingTheWayItStarted) {
  TraceRecorder trace;
  Yard yard(PlayerJson({0, 0, 4}) + "," + PatrollerJson("Hunter", {0, 0, 0}));
  ASSERT_TRUE(yard.loaded);
  auto* enemy = yard.Patroller("Hunter");
  auto* player = yard.Player();
  ASSERT_TRUE(enemy && player);

  std::vector<std::string> states;
  // Keeps one entry per change, so the list shows the order of states and not their length.
  auto record = [&] {
    const std::string s = State(*enemy);
    if (states.empty() || states.back() != s) states.push_back(s);
  };
  // Called before the first step to catch the idle state ahead of the chase.
  record();
  bool hidden = false;
  Vector3 lostAt;
  // An upper limit of 25 seconds; the loop normally ends with the break below.
  for (int frame = 0; frame < 60 * 25; ++frame) {
    yard.ctx.Step();
    record();
    // Step aside the moment the jump starts: the landing misses and the enemy loses sight of the player.
    if (!hidden && enemy->IsAttacking) {
      // The positive x matters: the check for the final departure looks for x above 0, and the
      // teleport to x -25 makes it false, so that move happens only once.
      lostAt = {5, 0, -5};
      player->TeleportPlayerTo(lostAt);
      hidden = true;
    }
    // Once the search has begun, leave for good.
    if (hidden && !enemy->IsChasing && !enemy->IsAttacking && player->transform().Position().x > 0)
      player->TeleportPlayerTo({-25, 0, 25});
    // The list already begins with idle, so the size check keeps the loop from ending on the first
    // frames.
    if (states.back() == "idle" && states.size() > 2) break;
  }
  // Chase appears twice because the missed landing returns the enemy to the chase before it
  // notices that the player is gone.
  const std::vector<std::string> expected = {"idle",  "chase", "attack", "chase", "search",
                                             "think", "home",  "turn",   "idle"};
  EXPECT_EQ(states, expected);
  EXPECT_FALSE(player->IsPlayerDead());
  EXPECT_LT(Flat(enemy->transform().Position(), {0, 0, 0}), 0.3f);
  // Compared through ShortestTurn, since a facing of 359.5 is half a degree from 0 and not 359.5.
  EXPECT_LT(std::fabs(RunningEnemyController::ShortestTurn(enemy->transform().EulerAngles().y, 0)), 1.0f);
  const std::vector<std::string> events = trace.Lines("Enemy");
  // One alert for the whole hunt: resuming the chase after the attack must not raise another.
  const std::vector<std::string> wanted = {"EnemyAlert enemy=Hunter", "EnemyAttack enemy=Hunter",
                                           "EnemyLostPlayer enemy=Hunter"};
  EXPECT_EQ(events, wanted);
  EXPECT_TRUE(trace.Named("PlayerKilled").empty());
}

// The limit is inclusive: at 1.4 the enemy attacks, at 1.41 it goes on running.
TEST(RunningEnemy, AttacksAtExactlyMinDistanceAndChasesJustBeyondIt) {
  struct Case {
    float distance;
    bool attacks;
  };
  for (const Case c : {Case{1.4f, true}, Case{1.41f, false}, Case{0.5f, true}}) {
    // The player starts about 14 units away, so the distance that decides is the one set by hand
    // below.
    Yard yard(PlayerJson({10, 0, 10}) + "," + PatrollerJson("E", {0, 0, 0}, R"("minDistanceToAttack": 1.4)"));
    ASSERT_TRUE(yard.loaded);
    yard.ctx.Step();
    auto* enemy = yard.Patroller("E");
    auto* player = yard.Player();
    const Vector3 at = enemy->transform().Position();
    // Placed relative to where the enemy stands after the step, because a difference of 0.01 would
    // be lost if it were not exactly at its spawn.
    player->transform().SetPosition(at + Vector3(0, 0, c.distance));
    // Passes in the sighting directly. No step follows before the checks, so neither side can move
    // and change the distance.
    enemy->OnRaycastsResult({&player->transform()});
    SCOPED_TRACE(c.distance);
    EXPECT_TRUE(enemy->IsChasing);
    EXPECT_EQ(enemy->IsAttacking, c.attacks);
    EXPECT_EQ(enemy->IsRunning, !c.attacks);
    EXPECT_EQ(enemy->agent->isStopped, c.attacks);
  }
}

// A fan of 70 degrees allows 35 to each side, so 34 kills and 36 spares. A fan of 180 allows 90,
// and exactly 90 is spared, so this limit is exclusive.
TEST(RunningEnemy, TheLandingKillsOnlyInsideHalfTheFanAngleAndTheAttackRadius) {
  struct Case {
    float degrees;  // from the enemy's forward, to the right
    float distance;
    float fanAngle;
    bool killed;
  };
  const Case cases[] = {
      {0, 1.0f, 70, true},   {34, 1.0f, 70, true},
      {36, 1.0f, 70, false}, {90, 1.0f, 180, false},  // exactly half the fan: spared
      {0, 2.5f, 70, false},                           // outside the attack sphere
  };
  for (const Case& c : cases) {
    TraceRecorder trace;
    // The attack distance of 3 is larger than the radius of 1.3 on purpose: at 2.5 the enemy still
    // jumps, and only the landing misses.
    Yard yard(PlayerJson({10, 0, 10}) + "," +
              PatrollerJson("E", {0, 0, 0}, R"("attackRadius": 1.3, "minDistanceToAttack": 3)"));
    ASSERT_TRUE(yard.loaded);
    auto* enemy = yard.Patroller("E");
    yard.ctx.Find("E/Vision")->GetComponent<game::enemies::LocatePlayerController>()->rayAngle = c.fanAngle;
    yard.ctx.Step();
    auto* player = yard.Player();
    // Converted to radians, with sine for x and cosine for z because forward is z: 34 degrees at
    // distance 1 is about (0.56, 0, 0.83).
    const float a = c.degrees * 3.14159265f / 180;
    player->TeleportPlayerTo(enemy->transform().Position() +
                             Vector3(std::sin(a), 0, std::cos(a)) * c.distance);
    // The player was moved outside a physics step, so the colliders have to be brought to the new
    // place before the landing looks for them.
    platform::Physics::SyncTransforms();
    enemy->OnRaycastsResult({&player->transform()});
    ASSERT_TRUE(enemy->IsAttacking);
    // The clip's events are sent by hand in the order of the jump, turn first and landing second.
    // With no step between them the enemy cannot turn towards the player and change the angle
    // under test.
    enemy->OnAnimationEvent(RunningEnemyController::kOnJumpRotateEnd);
    enemy->OnAnimationEvent(RunningEnemyController::kOnJumpAttackEnd);
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees at " + std::to_string(c.distance));
    EXPECT_EQ(player->IsPlayerDead(), c.killed);
    EXPECT_EQ(trace.Lines("PlayerKilled"),
              c.killed ? std::vector<std::string>{"PlayerKilled enemy=E"} : std::vector<std::string>{});
    if (c.killed) {
      // The player's death sends the enemy home.
      EXPECT_FALSE(enemy->IsChasing);
      EXPECT_FALSE(enemy->IsAttacking);
      EXPECT_TRUE(enemy->isReturnsToSpawnPoint);
    }
  }
}

TEST(RunningEnemy, LostAndFoundBeforeTheLastKnownPositionDropsTheCountdown) {
  Yard yard(PlayerJson({0, 0, 4}) + "," + PatrollerJson("E", {0, 0, 0}));
  ASSERT_TRUE(yard.loaded);
  yard.ctx.Step();
  auto* enemy = yard.Patroller("E");
  auto* player = yard.Player();
  ASSERT_TRUE(enemy->IsChasing);
  // An empty result means that no player was seen.
  enemy->OnRaycastsResult({});
  EXPECT_FALSE(enemy->IsChasing);
  ASSERT_NE(enemy->CurrentTimer(), nullptr);
  EXPECT_FALSE(enemy->CurrentTimer()->IsActivated) << "the wait starts only on arrival";
  // The single listener waits for the arrival at the last known position, which is what starts the
  // countdown.
  EXPECT_EQ(enemy->DestinationPointReachedEvent.ListenerCount(), 1u);
  enemy->OnRaycastsResult({&player->transform()});
  EXPECT_TRUE(enemy->IsChasing);
  // Both the timer and the listener must go. A listener left behind would start the countdown when
  // the chase reached its next destination, and the enemy would walk home with the player in view.
  EXPECT_EQ(enemy->CurrentTimer(), nullptr);
  EXPECT_EQ(enemy->DestinationPointReachedEvent.ListenerCount(), 0u);
  // With the player in sight the chase goes on and never turns into a walk home.
  for (int i = 0; i < 60; ++i) {
    yard.ctx.Step();
    EXPECT_FALSE(enemy->isReturnsToSpawnPoint);
  }
}

TEST(RunningEnemy, AGodModePlayerSurvivesRepeatedAttacks) {
  TraceRecorder trace;
  Yard yard(PlayerJson({0, 0, 3}, /*godMode=*/true) + "," + PatrollerJson("E", {0, 0, 0}));
  ASSERT_TRUE(yard.loaded);
  auto* enemy = yard.Patroller("E");
  auto* player = yard.Player();
  // Six seconds leave time for more than one attack, so an attack flag that stayed set would show
  // up as a single EnemyAttack.
  yard.ctx.Step(60 * 6);
  EXPECT_FALSE(player->IsPlayerDead());
  EXPECT_TRUE(trace.Named("PlayerKilled").empty());
  EXPECT_GE(trace.Named("EnemyAttack").size(), 2u) << "the attack let go and the chase resumed";
  EXPECT_TRUE(enemy->transform().Position().IsFinite());
  EXPECT_LT(Flat(enemy->transform().Position(), player->transform().Position()), 3.0f);
}

// A living enemy goes home when the player dies. These two have their agent switched off, so a
// walk home would ask a disabled agent to move.
TEST(RunningEnemy, DeadOrCapturedEnemiesIgnoreThePlayersDeath) {
  for (bool capture : {false, true}) {
    Yard yard(PlayerJson({0, 0, 4}) + "," + PatrollerJson("E", {0, 0, 0}));
    ASSERT_TRUE(yard.loaded);
    yard.ctx.Step();
    auto* enemy = yard.Patroller("E");
    ASSERT_TRUE(enemy->IsChasing);
    if (capture)
      enemy->Capture();
    else
      enemy->KillEnemy();
    // Cleared after the capture or the kill, so the scan below sees only what the player's death
    // logs.
    platform::Log::Clear();
    yard.Player()->KillPlayer(true);
    yard.ctx.Step();
    SCOPED_TRACE(capture ? "captured" : "dead");
    EXPECT_FALSE(enemy->isReturnsToSpawnPoint);
    EXPECT_FALSE(enemy->agent->Enabled());
    for (const auto& line : platform::Log::Lines())
      EXPECT_EQ(line.text.find("is not active or enabled"), std::string::npos) << line.text;
  }
}

// The turn is positive to the right and at most 180 degrees: 10 - 350 is -340, and a full circle
// added gives 20. The half turn from 0 to 180 stays positive.
TEST(RunningEnemy, TurnSideIsTheSignedShortestAngle) {
  struct Case {
    float from, to, turn;
  };
  for (const Case c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{90, 90, 0},
                       Case{270, 0, 90}, Case{0, 270, -90}}) {
    EXPECT_NEAR(RunningEnemyController::ShortestTurn(c.from, c.to), c.turn, 1e-4f)
        << c.from << " to " << c.to;
  }
  // No turn at all still counts as right, so the side is 1 or -1 in these cases and not 0.
  EXPECT_EQ(RunningEnemyController::TurnSide(0), 1.0f);
  EXPECT_EQ(RunningEnemyController::TurnSide(-20), -1.0f);

  // The turn back home from 350 degrees to a spawn facing of 10 goes right.
  Yard yard(PatrollerJson("E", {0, 0, 0}, R"("rotateToPointSpeed": 30)"));
  ASSERT_TRUE(yard.loaded);
  auto* enemy = yard.Patroller("E");
  // Set before the first step, so that 10 degrees is the facing the enemy takes as its spawn
  // facing; the change to 350 after the step is then the turn to undo.
  enemy->transform().SetEulerAngles({0, 10, 0});
  yard.ctx.Step();
  enemy->transform().SetEulerAngles({0, 350, 0});
  enemy->OnSpawnPointReturn();
  EXPECT_EQ(enemy->animator->GetFloat(RunningEnemyController::kTurnDir), 1.0f);
  yard.ctx.Step(30);
  const float y = enemy->transform().EulerAngles().y;
  // The short way from 350 to 10 passes through 0, so a reading on either side of the wrap is
  // right. The long way would bring y below 350 and above 10.
  EXPECT_TRUE(y > 350 || y < 10) << y << ": turned the long way";
}

// The parameter runs from 0.3 to 1 with the share of the top speed: 1 of 2 gives 0.3 + 0.7 * 0.5 =
// 0.65, and 9 of 2 is held at 1. A top speed of 0 gives 0.3 instead of a division by zero, which
// would put a value that is not finite into the animator.
TEST(RunningEnemy, SpeedParameterStaysFiniteWhenTheAgentCannotMove) {
  EXPECT_FLOAT_EQ(RunningEnemyController::SpeedParameter(0, 0), 0.3f);
  EXPECT_FLOAT_EQ(RunningEnemyController::SpeedParameter(2, 0), 0.3f);
  EXPECT_FLOAT_EQ(RunningEnemyController::SpeedParameter(1, 2), 0.65f);
  EXPECT_FLOAT_EQ(RunningEnemyController::SpeedParameter(9, 2), 1.0f);
  Yard yard(PlayerJson({0, 0, 4}) + "," + R"({"template": "Enemies/PatrollingEnemy", "name": "E",
      "overrides": [{"type": "NavMeshAgent", "speed": 0}]})");
  ASSERT_TRUE(yard.loaded);
  yard.ctx.Step(10);
  auto* enemy = yard.Patroller("E");
  EXPECT_TRUE(enemy->IsChasing);
  EXPECT_TRUE(std::isfinite(enemy->animator->GetFloat(RunningEnemyController::kSpeed)));
}

TEST(RunningEnemy, APlayerStraightAboveGivesNoTurn) {
  // The attack distance of 4 is above the height of 3 used below, so the enemy attacks and starts
  // to turn towards its target.
  Yard yard(PlayerJson({10, 0, 10}) + "," +
            PatrollerJson("E", {0, 0, 0}, R"("attackRotationSpeed": 720, "minDistanceToAttack": 4)"));
  ASSERT_TRUE(yard.loaded);
  yard.ctx.Step();
  auto* enemy = yard.Patroller("E");
  auto* player = yard.Player();
  // With vision off, no new scan replaces the sighting passed in by hand during the five steps.
  yard.ctx.Find("E/Vision")->SetActive(false);
  player->SetEnabled(false);
  // The offset has no horizontal part, so there is no direction to face. Turning towards it anyway
  // would mean normalising a vector of zero length.
  player->transform().SetPosition(enemy->transform().Position() + Vector3(0, 3, 0));
  enemy->OnRaycastsResult({&player->transform()});
  ASSERT_TRUE(enemy->IsRotatingToTarget());
  const platform::Quaternion before = enemy->transform().Rotation();
  yard.ctx.Step(5);
  // At 720 degrees per second even a few frames of turning would be far above this limit.
  EXPECT_LT(platform::Quaternion::Angle(before, enemy->transform().Rotation()), 1e-3f);
}

}  // namespace
}  // namespace tether::testing::enemies
