/*
 * Drives explosions through ExplosionDispatch::Run against receivers placed by hand, and checks
 * who reacts, how often, in which order and with what data. Run looks up colliders by radius and
 * layer mask, then calls the receivers on those colliders' own objects, so most tests place
 * spheres at known distances and read the reaction counters afterwards. The later tests cover the
 * trace record, a receiver destroyed in the middle of the walk, and the receiver that pushes rigid
 * bodies.
 */
#include "game/destructibles/explosion_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/destructibles/destructibles_types.h"
#include "game/destructibles/rb_explosion_receiver.h"
#include "platform/physics/box_collider.h"
#include "tests/game/destructibles/destructibles_test_support.h"
#include "tests/support/engine_fixture.h"

namespace {

using game::destructibles::ExplosionData;
using game::destructibles::ExplosionDispatch;
using platform::Vector3;
using namespace tether::testing::destructibles;

class ExplosionDispatchTest : public ::testing::Test {
 protected:
  ExplosionDispatchTest() { game::destructibles::RegisterTypes(); }

  // Builds explosion data from the values the tests vary; a test that passes no force gets 10.
  static ExplosionData At(Vector3 point, float radius, float force = 10) {
    ExplosionData d;
    d.WorldExplosionPoint = point;
    d.ExplosionRadius = radius;
    d.ExplosionForce = force;
    return d;
  }

  tether::testing::EngineFixture fixture;
};

TEST_F(ExplosionDispatchTest, ReachesTheReceiverOfEachColliderInRangeOnItsOwnObjectOnly) {
  // Two colliders on one object: reached twice, by design.
  RecordingReceiver* twoColliders = MakeRecorder("TwoColliders", {1, 0, 0});
  // The second collider on the same object, next to the sphere that MakeRecorder adds. It has to
  // be in range too, or the expected count of two would drop to one.
  auto* box = twoColliders->gameObject().AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = {0.3f, 0.3f, 0.3f};
  RecordingReceiver* single = MakeRecorder("Single", {0, 2, 0});
  RecordingReceiver* outOfRange = MakeRecorder("OutOfRange", {9, 0, 0});
  RecordingReceiver* otherLayer = MakeRecorder("OtherLayer", {0, 0, 1}, nullptr, kReceiverLayer + 1);
  // A receiver whose collider sits on a child is not found through the child.
  RecordingReceiver* parent = MakeRecorder("Parent", {0, 0, -20});
  // The child is on the receiver layer and one unit from the blast, while its parent stands 20
  // units away. A reaction of the parent could therefore only come through the child's collider.
  platform::GameObject* child = platform::GameObject::Create("Child", &parent->transform());
  child->SetLayer(kReceiverLayer);
  child->transform().SetPosition({0, 0, -1});
  AddSphere(*child, 0.25f);

  const int reached = ExplosionDispatch::Run(At({0, 0, 0}, 3), kReceiverMask, "Creator");

  // Counts calls and not objects: two for TwoColliders plus one for Single.
  EXPECT_EQ(reached, 3);
  EXPECT_EQ(twoColliders->reactions, 2);
  EXPECT_EQ(single->reactions, 1);
  EXPECT_EQ(outOfRange->reactions, 0);
  EXPECT_EQ(otherLayer->reactions, 0);
  EXPECT_EQ(parent->reactions, 0);
}

TEST_F(ExplosionDispatchTest, EveryReceiverGetsTheSameRecordInQueryOrder) {
  std::vector<std::string> log;
  RecordingReceiver* first = MakeRecorder("First", {1, 0, 0}, &log);
  RecordingReceiver* second = MakeRecorder("Second", {-1, 0, 0}, &log);
  ExplosionDispatch::Run(At({0, 0.5f, 0}, 2, 42), kReceiverMask, "Creator");

  // Both receivers are equally far from the blast point, so distance can't decide the order; the
  // expected one is the order in which they were created.
  EXPECT_EQ(log, (std::vector<std::string>{"First", "Second"}));
  for (RecordingReceiver* r : {first, second}) {
    EXPECT_EQ(r->lastData.WorldExplosionPoint, Vector3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(r->lastData.ExplosionForce, 42);
    EXPECT_FLOAT_EQ(r->lastData.ExplosionRadius, 2);
  }
}

// One row of the table below. The reaction counts are running totals over both explosions, so
// {true, 2, 2, 2, false} means two reactions to the first blast and none to the second, while
// {false, 2, 2, 4, true} means two to each.
struct DisableCase {
  bool disableAfterFirstReceive;
  int colliders;
  int reactionsAfterFirst;
  int reactionsAfterSecond;
  bool activeAtEnd;
};

// Takes WithParamInterface and not TestWithParam, because the fixture it extends already derives
// from ::testing::Test.
class DisableAfterFirstReceiveTest : public ExplosionDispatchTest,
                                     public ::testing::WithParamInterface<DisableCase> {};

TEST_P(DisableAfterFirstReceiveTest, DecidesWhetherLaterExplosionsFindTheReceiver) {
  const DisableCase& c = GetParam();
  RecordingReceiver* r = MakeRecorder("Receiver", {1, 0, 0});
  // Starts at 1 because MakeRecorder has already added the first sphere.
  for (int i = 1; i < c.colliders; ++i) AddSphere(r->gameObject(), 0.2f);
  r->disableAfterFirstReceive = c.disableAfterFirstReceive;

  ExplosionDispatch::Run(At({0, 0, 0}, 3), kReceiverMask, "First");
  EXPECT_EQ(r->reactions, c.reactionsAfterFirst);
  ExplosionDispatch::Run(At({0, 0, 0}, 3), kReceiverMask, "Second");
  EXPECT_EQ(r->reactions, c.reactionsAfterSecond);
  EXPECT_EQ(r->gameObject().ActiveSelf(), c.activeAtEnd);
}

// A receiver switched off by its first reaction is still called for its other collider in the same walk:
// the list is complete before anyone reacts.
INSTANTIATE_TEST_SUITE_P(Cases, DisableAfterFirstReceiveTest,
                         ::testing::Values(DisableCase{false, 1, 1, 2, true},
                                           DisableCase{true, 1, 1, 1, false},
                                           DisableCase{true, 2, 2, 2, false},
                                           DisableCase{false, 2, 2, 4, true}),
                         [](const ::testing::TestParamInfo<DisableCase>& info) {
                           // Flag and collider count together keep the names unique, as GoogleTest
                           // requires; the third case becomes "Disabling2Colliders".
                           return std::string(info.param.disableAfterFirstReceive ? "Disabling" : "Staying") +
                                  std::to_string(info.param.colliders) + "Colliders";
                         });

TEST_F(ExplosionDispatchTest, TraceRecordsEveryExplosionWithTheReceiversReached) {
  TraceRecorder trace;
  MakeRecorder("Near", {1, 0, 0});
  // "Near" is about 2.45 units from this point with a sphere of 0.25, so a radius of 1.5 misses
  // it. The explosion must still be traced, with zero receivers.
  ExplosionDispatch::Run(At({0, 1, 2}, 1.5f), kReceiverMask, "Lonely");
  ExplosionDispatch::Run(At({0, 0, 0}, 2), kReceiverMask, "Busy");

  auto events = trace.Events("Explosion");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(TraceRecorder::Field<std::string>(events[0], "object"), "Lonely");
  EXPECT_EQ(TraceRecorder::Field<Vector3>(events[0], "position"), Vector3(0, 1, 2));
  EXPECT_FLOAT_EQ(TraceRecorder::Field<float>(events[0], "radius"), 1.5f);
  EXPECT_EQ(TraceRecorder::Field<int>(events[0], "receivers"), 0);
  EXPECT_EQ(TraceRecorder::Field<std::string>(events[1], "object"), "Busy");
  EXPECT_EQ(TraceRecorder::Field<int>(events[1], "receivers"), 1);
}

TEST_F(ExplosionDispatchTest, ReceiverDestroyedByAnEarlierReactionIsSkipped) {
  // A reaction that tears down a later receiver at once must not leave a dangling call.
  class Destroyer : public game::destructibles::ExplosionReceiverBase {
   public:
    void ReactToExplosion(const ExplosionData& d) override {
      ExplosionReceiverBase::ReactToExplosion(d);
      // Destroys at once and not at the end of the frame, so the victim is gone before the walk
      // gets to it. The Ref is checked first because it no longer yields an object after that.
      if (platform::GameObject* v = victim.Get()) platform::DestroyImmediate(v);
    }
    platform::Ref<platform::GameObject> victim;
  };
  platform::GameObject* go = platform::GameObject::Create("Destroyer");
  go->SetLayer(kReceiverLayer);
  go->transform().SetPosition({0.5f, 0, 0});
  AddSphere(*go, 0.25f);
  auto* destroyer = go->AddComponent<Destroyer>();
  // Created after the destroyer and at the same distance from the blast, so that its turn comes
  // second.
  RecordingReceiver* victim = MakeRecorder("Victim", {-0.5f, 0, 0});
  destroyer->victim.Reset(&victim->gameObject());

  // The expected 2 includes the victim, although it is destroyed before its turn.
  EXPECT_EQ(ExplosionDispatch::Run(At({0, 0, 0}, 2), kReceiverMask, "Creator"), 2);
}

TEST_F(ExplosionDispatchTest, RbReceiverFreesItsBodiesAndScalesTheForceByItsMultiplier) {
  platform::Rigidbody* right = MakeBody("Right", {1, 0, 0}, /*kinematic=*/true);
  platform::Rigidbody* left = MakeBody("Left", {-1, 0, 0}, /*kinematic=*/true);
  platform::Rigidbody* far = MakeBody("Far", {0, 0, 30}, /*kinematic=*/true);

  auto makeReceiver = [](const char* name, Vector3 at, float multiplier,
                         std::vector<platform::Rigidbody*> bodies) {
    platform::GameObject* go = platform::GameObject::Create(name);
    go->SetLayer(kReceiverLayer);
    go->transform().SetPosition(at);
    AddSphere(*go, 0.25f);
    auto* r = go->AddComponent<game::destructibles::RbExplosionReceiver>();
    r->explosionMultiplier = multiplier;
    for (auto* b : bodies) r->rbs.emplace_back(b);
    return r;
  };
  // The two receivers mirror each other in y and their bodies in x, so both bodies are equally far
  // from the blast and only the multiplier differs. "Far" hangs on a receiver in range but lies 30
  // units out, beyond the radius of 5.
  makeReceiver("Single", {0, 1, 0}, 1, {right, far});
  makeReceiver("Triple", {0, -1, 0}, 3, {left});

  ExplosionDispatch::Run(At({0, 0, 0}, 5, 10), kReceiverMask, "Creator");
  // Even the body out of range is freed: being listed by a receiver that reacts is enough.
  for (auto* rb : {right, left, far}) EXPECT_FALSE(rb->isKinematic);
  // The push shows up as velocity only once physics has stepped.
  fixture.Step(3);

  const Vector3 vr = right->Velocity();
  const Vector3 vl = left->Velocity();
  EXPECT_GT(vr.x, 0);
  EXPECT_LT(vl.x, 0);
  // The forces are 10 * 3 and 10 * 1 at equal distance, so the speeds differ by a factor of three;
  // the minus sign is there because the left body flies towards negative x.
  EXPECT_NEAR(-vl.x / vr.x, 3.0f, 1e-3f);
  // Beyond the radius the force is zero.
  EXPECT_EQ(far->Velocity(), Vector3::Zero());
}

}  // namespace
