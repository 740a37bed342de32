#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/destructibles/barrels/barrel_controller.h"
#include "game/destructibles/barrels/barrels_types.h"
#include "tests/game/destructibles/barrels/barrel_test_support.h"
#include "tests/game/destructibles/destructibles_test_support.h"

namespace {

using game::destructibles::BarrelController;
using platform::Vector3;
using namespace tether::testing::destructibles;

class BarrelChainTest : public ::testing::Test {
 protected:
  tether::testing::SceneTestContext ctx{&game::destructibles::RegisterBarrelTypes};

  // Logs "end <name>" when a barrel's destruction has finished (after its own explosion walk).
  void LogEnd(BarrelController* b, std::vector<std::string>& log) {
    std::string name = b->gameObject().Name();
    b->OnDestruct().Add([&log, name] { log.push_back("end " + name); });
  }
};

TEST_F(BarrelChainTest, ThreeBarrelsGoOffNestedInsideTheFirstExplosion) {
  // A reaches B, B reaches A and C, C reaches B only (receiver spheres have radius 0.5).
  BarrelController* a = SpawnBarrel(ctx, "A", {0, 0.6f, 0}, R"("explosionRadius": 2.5)");
  BarrelController* b = SpawnBarrel(ctx, "B", {2, 0.6f, 0}, R"("explosionRadius": 2.5)");
  BarrelController* c = SpawnBarrel(ctx, "C", {4, 0.6f, 0}, R"("explosionRadius": 2.5)");
  ASSERT_TRUE(a && b && c);
  std::vector<std::string> log;
  // A probe created after the barrels comes after them in A's walk.
  RecordingReceiver* probe = MakeRecorder("Probe", {-1, 0.6f, 0}, &log);
  for (auto* barrel : {a, b, c}) LogEnd(barrel, log);
  TraceRecorder trace;
  const int sink = platform::Trace::AddSink([&log](const platform::TraceRecord& r) {
    if (r.event == "Explosion") log.push_back("explode " + TraceRecorder::Field<std::string>(r, "object"));
  });

  a->DestroyObject();
  platform::Trace::RemoveSink(sink);

  EXPECT_EQ(log, (std::vector<std::string>{"explode A", "explode B", "explode C", "end C", "end B", "Probe",
                                           "end A"}));
  auto explosions = trace.Events("Explosion");
  ASSERT_EQ(explosions.size(), 3u);
  // A: its own receiver, B's and the probe. B: only C's (A's and its own are off by then). C: none left.
  EXPECT_EQ(TraceRecorder::Field<int>(explosions[0], "receivers"), 3);
  EXPECT_EQ(TraceRecorder::Field<int>(explosions[1], "receivers"), 1);
  EXPECT_EQ(TraceRecorder::Field<int>(explosions[2], "receivers"), 0);
  EXPECT_EQ(TraceRecorder::Field<Vector3>(explosions[1], "position"), Vector3(2, 0.6f, 0));
  EXPECT_FLOAT_EQ(TraceRecorder::Field<float>(explosions[1], "radius"), 2.5f);
  for (auto* barrel : {a, b, c}) EXPECT_TRUE(barrel->IsAlreadyBlownUp());
  EXPECT_EQ(probe->reactions, 1);
}

TEST_F(BarrelChainTest, ABarrelReachedAgainByTheExplosionItSetOffDoesNotGoOffTwice) {
  // B is created first, so it comes first in A's walk, while A's own receiver is still listening.
  BarrelController* b = SpawnBarrel(ctx, "B", {2, 0.6f, 0}, R"("explosionRadius": 3)");
  BarrelController* a = SpawnBarrel(ctx, "A", {0, 0.6f, 0}, R"("explosionRadius": 3)");
  ASSERT_TRUE(a && b);
  int aDestructs = 0;
  a->OnDestruct().Add([&] { ++aDestructs; });
  TraceRecorder trace;

  a->DestroyObject();

  auto explosions = trace.Events("Explosion");
  ASSERT_EQ(explosions.size(), 2u);
  EXPECT_EQ(TraceRecorder::Field<std::string>(explosions[0], "object"), "A");
  EXPECT_EQ(TraceRecorder::Field<int>(explosions[0], "receivers"), 2);
  // B's explosion still finds A's receiver, which sets nothing off: A has already blown up.
  EXPECT_EQ(TraceRecorder::Field<std::string>(explosions[1], "object"), "B");
  EXPECT_EQ(TraceRecorder::Field<int>(explosions[1], "receivers"), 1);
  EXPECT_EQ(aDestructs, 1);
  EXPECT_FALSE(ctx.Find("A/ExplosionReceiver"));
  EXPECT_FALSE(ctx.Find("B/ExplosionReceiver"));
}

TEST_F(BarrelChainTest, AHeldBarrelIsNotSetOffButItsReceiverIsSpent) {
  BarrelController* exploding = SpawnBarrel(ctx, "Exploding", {0, 0.6f, 0}, R"("explosionRadius": 3)");
  BarrelController* held =
      SpawnBarrel(ctx, "Held", {1.5f, 0.6f, 0}, R"("explosionRadius": 3, "minImpulseToExplode": 40)");
  ASSERT_TRUE(exploding && held);
  held->Capture();
  exploding->DestroyObject();
  EXPECT_FALSE(held->IsAlreadyBlownUp());
  EXPECT_FALSE(ctx.Find("Held/ExplosionReceiver")) << "no later explosion can set it off";

  // A second explosion right next to it does not reach it any more.
  BarrelController* later = SpawnBarrel(ctx, "Later", {2.5f, 0.6f, 0}, R"("explosionRadius": 3)");
  later->DestroyObject();
  EXPECT_FALSE(held->IsAlreadyBlownUp());

  // Once thrown, a hard impact still sets it off.
  held->ResetCaptureProgress();
  held->Push();
  held->OnCollisionEnter(MakeCollision(40));
  EXPECT_TRUE(held->IsAlreadyBlownUp());
}

}  // namespace
