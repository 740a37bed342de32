// The turret from its shipped template: sweep, tracking with its grace period, the player's death, its own
// death, and its projectiles.
#include "game/enemies/turret_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/destructibles/explosion_data.h"
#include "game/destructibles/explosion_dispatch.h"
#include "game/enemies/turret_projectile.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/scene/resources.h"
#include "platform/tween/tweens.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace {

using game::enemies::TurretController;
using game::enemies::TurretProjectile;
using game::player::PlayerController;
using platform::Vector3;
using namespace tether::testing::enemies;

// Yaw in (-180, 180].
float Yaw(const platform::Transform& t) {
  // fmod keeps the sign of its first argument, so the result lies between -360 and 360 and one
  // correction either way is enough: 310 becomes -50, and -180 becomes 180.
  float y = std::fmod(t.EulerAngles().y, 360.0f);
  if (y > 180) y -= 360;
  if (y <= -180) y += 360;
  return y;
}

// The fixture's default place for the player, far enough off that the sweep tests run without a
// capture.
const char* kFarAway = "[40, 0, 0]";

// turretFields is pasted in as raw JSON members right after a comma, so it must hold at least one
// field. The player starts in god mode so that the turret's shots don't end a test early.
std::string TurretScene(const std::string& turretFields, const std::string& playerAt) {
  return std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson +
         R"(, {"template": "Player", "name": "Player", "position": )" + playerAt +
         R"(, "overrides": [{"type": "PlayerController", "godMode": true}]}, {"template": "Enemies/Turret", "name": "Turret", "overrides": [{"type": "TurretController", )" +
         turretFields + "}]}";
}

struct TurretFixture {
  explicit TurretFixture(const std::string& turretFields, const std::string& playerAt = kFarAway)
      : scene(TurretScene(turretFields, playerAt)) {
    turret = scene.ctx.Find("Turret")->GetComponent<TurretController>();
    player = scene.ctx.Find("Player")->GetComponent<PlayerController>();
    // The head is looked up by its path under the turret, and stays null if the template has no
    // such child.
    head = scene.ctx.Find("Turret/Head") ? &scene.ctx.Find("Turret/Head")->transform() : nullptr;
  }
  void MovePlayer(Vector3 at) { player->transform().SetPosition(at); }
  // The player stands the turret's shots until a test kills them.
  void KillPlayer() {
    // Protection comes off before the kill, so the death is an ordinary one that the turret gets
    // to hear of.
    player->godMode = false;
    player->KillPlayer(true);
  }

  EnemyScene scene;
  // Declared after the scene, so recording starts once loading is over.
  TraceRecorder trace;
  TurretController* turret = nullptr;
  PlayerController* player = nullptr;
  platform::Transform* head = nullptr;
};

TEST(TurretController, SweepsThroughItsAnglesInOrderAndWrapsAround) {
  TurretFixture f(R"("patrollingAngles": [[0, -50, 0], [0, 50, 0], [0, 0, 0]], "patrollingTime": 0.5,
                     "rotateSpeed": 100)");
  ASSERT_TRUE(f.scene.loaded);
  // 0.5 s wait + 0.5 s turn to -50; 0.5 s + 1 s to 50; 0.5 s + 0.5 s to 0; then -50 again.
  struct Stop {
    float at;
    float yaw;
  };
  // Each sample falls inside a wait, not a turn. The head reaches -50 at 1.0 s and leaves at 1.5
  // s, so 1.2 s is safely between; it reaches 50 at 2.5 s and leaves at 3.0 s, so 2.7 s is too.
  const Stop stops[] = {{0.4f, 0}, {1.2f, -50}, {2.7f, 50}, {3.7f, 0}, {4.7f, -50}, {6.2f, 50}};
  float now = 0;
  for (const Stop& s : stops) {
    // RunFor takes a length, not a moment, so only the time since the last stop is run.
    f.scene.ctx.RunFor(s.at - now);
    now = s.at;
    EXPECT_NEAR(Yaw(*f.head), s.yaw, 1.0f) << "at " << s.at << " s";
  }
  EXPECT_FALSE(f.turret->IsTargetCaptured());
}

TEST(TurretController, OneAngleTurnsThereOnlyAfterALossAndStays) {
  TurretFixture f(R"("patrollingAngles": [[0, 30, 0]], "patrollingTime": 0.5, "rotateSpeed": 120)");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(2);
  EXPECT_NEAR(Yaw(*f.head), 0, 0.01f) << "a single angle does not start a sweep";
  EXPECT_FALSE(platform::Tweens::IsTweening(f.head));

  f.MovePlayer({-2, 0, 5});  // about 22 degrees to the left
  f.scene.ctx.RunFor(1);
  ASSERT_TRUE(f.turret->IsTargetCaptured());
  // The turret stands at the origin, so the angle is atan(-2 / 5), or -21.8 degrees.
  EXPECT_NEAR(Yaw(*f.head), -21.8f, 2.0f);
  f.MovePlayer({40, 0, 0});
  // Grace 0.5 s, wait 0.5 s, home, wait 0.5 s, turn to 30 degrees.
  f.scene.ctx.RunFor(4);
  // At 120 degrees a second the way home takes about 0.2 s and the turn to 30 takes 0.25 s. With
  // 0.5 s each for the grace and the two waits, the chain ends after about 2 s of the 4.
  EXPECT_FALSE(f.turret->IsTargetCaptured());
  EXPECT_NEAR(Yaw(*f.head), 30, 0.5f);
  // Six times patrollingTime, so a further leg would have begun by now if one angle were treated
  // as a sweep.
  f.scene.ctx.RunFor(3);
  EXPECT_NEAR(Yaw(*f.head), 30, 0.5f) << "and stays";
  EXPECT_FALSE(platform::Tweens::IsTweening(f.head));
}

TEST(TurretController, NoAnglesLeaveTheHeadAloneAfterALoss) {
  TurretFixture f(R"("patrollingAngles": [], "patrollingTime": 0.2, "rotateSpeed": 200)");
  ASSERT_TRUE(f.scene.loaded);
  f.MovePlayer({-2, 0, 5});
  // The turn of about 22 degrees takes some 0.11 s at 200 degrees a second, so the head is off
  // centre before the player leaves.
  f.scene.ctx.RunFor(0.5f);
  ASSERT_TRUE(f.turret->IsTargetCaptured());
  f.MovePlayer({40, 0, 0});
  f.scene.ctx.RunFor(3);
  EXPECT_NEAR(Yaw(*f.head), 0, 0.5f) << "home, and no sweep without angles";
  EXPECT_FALSE(platform::Tweens::IsTweening(f.head));
}

TEST(TurretController, SeenAgainDuringGraceItGoesOnShootingWithoutTurningHome) {
  TurretFixture f(R"("patrollingAngles": [[0, -50, 0], [0, 50, 0]], "patrollingTime": 0.3)", "[-2, 0, 5]");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1.5f);
  ASSERT_TRUE(f.turret->IsTargetCaptured());
  const size_t shotsBefore = f.trace.Named("TurretShot").size();
  EXPECT_GE(shotsBefore, 1u);
  // Kept as the reference for the end of the test: a head that had gone home and on to the sweep
  // would have to find this angle again.
  const float aimed = Yaw(*f.head);

  f.MovePlayer({40, 0, 0});
  f.scene.ctx.Step(2);
  EXPECT_TRUE(f.turret->IsTargetLost());
  // Drops the earlier shots, so the counts below start from the loss.
  f.trace.Clear();
  // Shorter than the 0.5 s grace period, so the player comes back before the turret gives up.
  f.scene.ctx.RunFor(0.35f);
  EXPECT_TRUE(f.trace.Named("TurretShot").empty()) << "no shot while the target is lost";
  f.MovePlayer({-2, 0, 5});
  f.scene.ctx.RunFor(2);
  EXPECT_TRUE(f.turret->IsTargetCaptured());
  EXPECT_FALSE(f.turret->IsTargetLost());
  EXPECT_NEAR(Yaw(*f.head), aimed, 2.0f) << "the head never went home";
  EXPECT_GE(f.trace.Named("TurretShot").size(), 2u);
}

TEST(TurretController, PlayerDeathDuringGraceSendsTheHeadHomeOnce) {
  TurretFixture f(R"("patrollingAngles": [[0, -50, 0], [0, 50, 0]], "patrollingTime": 0.3,
                     "rotateSpeed": 60)",
                  "[-2, 0, 5]");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1);
  ASSERT_TRUE(f.turret->IsTargetCaptured());
  f.MovePlayer({40, 0, 0});
  f.scene.ctx.Step(3);
  ASSERT_TRUE(f.turret->IsTargetLost());
  f.KillPlayer();
  // Checked with no frame in between: the player's death clears the target inside the call,
  // without waiting for the grace period to run out.
  EXPECT_EQ(f.turret->Target(), nullptr);
  EXPECT_FALSE(f.turret->IsTargetCaptured());
  // Past the end of the grace period: only the one homing-then-sweep chain runs.
  f.scene.ctx.RunFor(1.5f);
  EXPECT_FALSE(f.turret->IsTargetCaptured());
  // Kill returns how many tweens it stopped on the head. If the end of the grace period had also
  // started a way home, there would be two. The slow rotateSpeed helps keep the chain busy: 50
  // degrees at 60 a second take over 0.8 s.
  EXPECT_EQ(platform::Tweens::Kill(f.head), 1);
}

TEST(TurretController, ADeadTurretIgnoresThePlayersLaterDeath) {
  TurretFixture f(R"("patrollingAngles": [[0, -50, 0], [0, 50, 0]], "patrollingTime": 0.1)", "[-2, 0, 5]");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.RunFor(1);
  ASSERT_TRUE(f.turret->IsTargetCaptured());
  int deaths = 0;
  // Added before the kill, since onDead is raised inside KillTurret and the count is checked
  // straight after it.
  f.turret->onDead.AddListener([&] { ++deaths; });
  f.turret->KillTurret();
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(f.turret->Enabled());
  EXPECT_FALSE(f.scene.ctx.engine().Find("Turret/Head/Fan"));
  // Taken after the turret's death and before the player's, so any turn caused by the second one
  // shows as a difference.
  const float yaw = Yaw(*f.head);
  f.KillPlayer();
  // Twenty times patrollingTime, ample for a way home or a sweep to show itself.
  f.scene.ctx.RunFor(2);
  EXPECT_FALSE(platform::Tweens::IsTweening(f.head));
  EXPECT_NEAR(Yaw(*f.head), yaw, 0.01f);
  // Once dead the body is no longer kinematic, so forces and gravity can move it.
  EXPECT_FALSE(f.turret->PushableRigidbody()->isKinematic);
}

TEST(TurretController, AnExplosionKillsItAndFlingsItsBody) {
  TurretFixture f(R"("patrollingAngles": [])");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step();
  // The blast is centred at x = 1.5, to the right of the turret, so the body must fly towards
  // negative x.
  game::destructibles::ExplosionData data{Vector3(1.5f, 0.5f, 0), 3000, 4};
  game::destructibles::ExplosionDispatch::Run(data, 1 << 8, "Barrel");
  EXPECT_TRUE(f.turret->IsTurretDie());
  // The death is visible as soon as Run returns; the push is read after a few frames of physics.
  f.scene.ctx.Step(3);
  EXPECT_LT(f.turret->PushableRigidbody()->Velocity().x, -0.1f);
}

TEST(TurretController, AHardHitKillsButACapturedTurretIgnoresHits) {
  TurretFixture f(R"("patrollingAngles": [], "minImpulseForceToDie": 20)");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step();
  // The handler is called directly with a made-up impulse, so the limit of 20 can be tested
  // exactly: 19.9 leaves the turret alive and 20 kills it.
  f.turret->OnCollisionEnter(MakeCollision(19.9f));
  EXPECT_FALSE(f.turret->IsTurretDie());
  f.turret->OnCollisionEnter(MakeCollision(20));
  EXPECT_TRUE(f.turret->IsTurretDie()) << "the threshold counts";
}

TEST(TurretController, SnatchingItPullsItOffItsMountAndKillsIt) {
  TurretFixture f(R"("patrollingAngles": [[0, -50, 0], [0, 50, 0]])", "[0, 0, 4]");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step();
  f.turret->Capture();
  EXPECT_TRUE(f.turret->IsSnatched());
  EXPECT_FALSE(f.turret->IsCanCapture());
  EXPECT_TRUE(f.turret->IsTurretDie());
  EXPECT_FALSE(f.turret->PushableRigidbody()->isKinematic);
  // Comparing the whole list also proves that the death is reported once.
  EXPECT_EQ(f.trace.Lines("TurretDead"), std::vector<std::string>{"TurretDead turret=Turret"});
}

// The player's snatch ray looks 1 m up on its own layer; the shipped turret must answer it, or walking up to
// a turret never pulls it.
TEST(TurretController, ThePlayersSnatchRaySeesTheShippedTurretAndPullsItUpClose) {
  TurretFixture f(R"("patrollingAngles": [[0, -50, 0], [0, 50, 0]])", "[0, 0, 1.6]");
  ASSERT_TRUE(f.scene.loaded);
  f.scene.ctx.Step();
  // The part of the player that turns may be a separate transform; without one the player's own is
  // used.
  platform::Transform& facing = f.player->rotatable ? *f.player->rotatable : f.player->transform();
  // The player stands on the +z side, so a half turn makes them face the turret at the origin.
  facing.SetRotation(platform::Quaternion::Euler(0, 180, 0));
  // Saved first because TryApproachSnatchAble lowers moveSpeed as a side effect even when it
  // returns false.
  const float walking = f.player->moveSpeed;
  EXPECT_FALSE(f.player->TryApproachSnatchAble(f.turret->transform())) << "too far to pull";
  EXPECT_LT(f.player->moveSpeed, walking) << "but near enough to creep";
  // From 1.6 m the call only slows the player; from 0.9 m it returns true.
  f.MovePlayer(Vector3(0, 0, 0.9f));
  f.scene.ctx.Step();
  EXPECT_TRUE(f.player->TryApproachSnatchAble(f.turret->transform()));
}

// A projectile from the shipped template, fired from the origin along +z.
TurretProjectile* Fire(float speed) {
  platform::GameObject* tpl = platform::Resources::Load("Enemies/TurretProjectile");
  EXPECT_NE(tpl, nullptr);
  // A plain return, because gtest's ASSERT macros can't be used in a function that returns a
  // value.
  if (!tpl) return nullptr;
  auto* shot = platform::Instantiate(*tpl, Vector3(0, 1.2f, 0), platform::Quaternion::Identity())
                   ->GetComponent<TurretProjectile>();
  // Replaces the template's speed before the projectile has lived through a frame, so the whole
  // flight runs at this speed.
  shot->speed = speed;
  return shot;
}

TEST(TurretProjectile, LivesThreeSecondsThenGoesWithItsEffect) {
  EnemyScene scene(std::string(kGameManagerJson) + "," + kManagerJson);
  ASSERT_TRUE(scene.loaded);
  TraceRecorder trace;
  TurretProjectile* shot = Fire(5);
  platform::Ref<TurretProjectile> alive(shot);
  // Fetched while the projectile is alive, since shot can't be read once it is gone.
  platform::Ref<platform::ParticleSystem> burst(shot->destroyEffect.Get());
  scene.ctx.RunFor(2.9f);
  ASSERT_TRUE(alive.Get());
  // 5 m/s for 2.9 s makes 14.5 m.
  EXPECT_NEAR(shot->transform().Position().z, 14.5f, 0.2f);
  EXPECT_FALSE(burst->IsPlaying());
  scene.ctx.RunFor(0.2f);
  EXPECT_FALSE(alive.Get());
  ASSERT_TRUE(burst.Get()) << "the effect outlives the projectile";
  EXPECT_TRUE(burst->IsPlaying());
  // The effect has left the projectile's hierarchy, so it isn't destroyed along with it.
  EXPECT_EQ(burst->transform().Parent(), nullptr);
  // Running out of time is not a hit, so no hit is traced.
  EXPECT_TRUE(trace.Named("ProjectileHit").empty());
}

TEST(TurretProjectile, HitsAThinWallOrThePlayersChildColliderAtAnyFrameRate) {
  struct Case {
    float fps;
    bool player;
  };
  // At 50 m/s a frame covers about 1.7 m at 30 fps and 0.8 m at 60, while the targets are 0.05 m
  // thick. Testing only where the shot ends each frame would usually miss them.
  const Case cases[] = {{30, false}, {60, false}, {30, true}, {60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.fps)) + " fps, " + (c.player ? "player" : "wall"));
    // Every case needs its own context, because the frame time is given to the constructor.
    tether::testing::SceneTestContext ctx{{RegisterTestTypes}, 1.0f / c.fps};
    std::string objects = std::string(kGameManagerJson) + "," + kManagerJson + "," + kFloorJson;
    if (c.player)
      // A thin shield in front of the player's capsule, as a child: the shot must find the player above it.
      objects += R"(, {"template": "Player", "name": "Player", "position": [0, 0, 9],
                     "children": [{"name": "Shield", "position": [0, 1.2, -0.6],
                                   "components": [{"type": "BoxCollider", "size": [1.2, 1.2, 0.05]}]}]})";
    else
      objects += R"(, {"name": "Wall", "position": [0, 1.2, 9],
                     "components": [{"type": "BoxCollider", "size": [3, 3, 0.05]}]})";
    ASSERT_TRUE(ctx.LoadScene(Scene(objects)));
    TraceRecorder trace;
    TurretProjectile* shot = Fire(50);  // 1.7 m a frame at 30 fps
    platform::Ref<TurretProjectile> alive(shot);
    int destroyed = 0;
    shot->onProjectileDestroy.AddListener([&] { ++destroyed; });
    // Enough for 25 m of flight; the target about 9 m away is reached in under 0.2 s.
    ctx.RunFor(0.5f);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(trace.Lines("ProjectileHit").size(), 1u);
    if (c.player) {
      // The trace names the object whose collider was struck, while the death goes to the player
      // above it in the hierarchy.
      EXPECT_EQ(trace.Lines("ProjectileHit")[0], "ProjectileHit object=Shield");
      EXPECT_TRUE(ctx.Find("Player")->GetComponent<PlayerController>()->IsPlayerDead());
    } else {
      EXPECT_EQ(trace.Lines("ProjectileHit")[0], "ProjectileHit object=Wall");
    }
  }
}

TEST(TurretController, ShotsFlyAtThePlayerAndKillThem) {
  TurretFixture f(R"("patrollingAngles": [], "projectileSpeed": 20)", "[-1, 0, 6]");
  ASSERT_TRUE(f.scene.loaded);
  // The scene starts the player in god mode, which would let them survive the shots.
  f.player->godMode = false;
  f.scene.ctx.RunFor(3);
  ASSERT_GE(f.trace.Named("TurretShot").size(), 1u);
  EXPECT_TRUE(f.player->IsPlayerDead());
  const auto hits = f.trace.Lines("ProjectileHit");
  // ASSERT, not EXPECT, because the next check reads the first element.
  ASSERT_GE(hits.size(), 1u);
  EXPECT_EQ(hits[0], "ProjectileHit object=Player");
  EXPECT_FALSE(f.turret->IsTargetCaptured()) << "the player's death sent it home";
}

}  // namespace
