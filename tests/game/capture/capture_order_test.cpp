// A capture order lets only its current object reach the capture zone and keeps the others from falling.
#include "game/capture/capture_order.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/capture/capture_object_base.h"
#include "game/capture/capture_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/scene_test_context.h"

namespace game::capture {
namespace {

// A trigger over all crates, standing in for the capture zone: it notes whom it has seen.
class Probe : public platform::Component {
 public:
  // A set, since the same crate is reported again on every step it stays inside.
  std::set<std::string> seen;
  void OnTriggerStay(platform::Collider& other) override { seen.insert(other.gameObject().Name()); }
};

// Three crates resting on the ground, in order A, B, C; C is kinematic in the level data.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Zone", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 4]}]},
  {"name": "A", "position": [-2, 0.25, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
     {"type": "CaptureObjectBase", "pushableRigidbody": "A", "isPushable": true}]},
  {"name": "B", "position": [0, 0.25, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
     {"type": "CaptureObjectBase", "pushableRigidbody": "B", "isPushable": true}]},
  {"name": "C", "position": [2, 0.25, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
     {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
     {"type": "CaptureObjectBase", "pushableRigidbody": "C", "isPushable": true}]},
  {"name": "Order", "components": [{"type": "CaptureOrder", "order": ["A", "B", "C"]}]}
]})";

// The accessors look objects up by name on each call, so a component that has been removed shows
// up as null instead of as a stale pointer.
struct CaptureOrderTest : ::testing::Test {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  Probe* probe = nullptr;

  void SetUp() override {
    ASSERT_TRUE(ctx.LoadScene(kScene));
    // The probe is a test type, so it is added in code after loading and not named in the scene
    // data.
    probe = ctx.Find("Zone")->AddComponent<Probe>();
  }
  CaptureOrder* Order() { return ctx.Find("Order")->GetComponent<CaptureOrder>(); }
  CaptureObjectBase* Object(const char* name) { return ctx.Find(name)->GetComponent<CaptureObjectBase>(); }
  platform::Rigidbody* Body(const char* name) { return ctx.Find(name)->GetComponent<platform::Rigidbody>(); }
  // Who the zone sees over a few steps.
  std::set<std::string> Seen() {
    // The set only ever grows, so without clearing it a crate seen before the last capture would
    // still count as seen now.
    probe->seen.clear();
    ctx.Step(5);
    return probe->seen;
  }
};

TEST_F(CaptureOrderTest, OnlyTheCurrentObjectReachesTheZoneAndTheOthersWaitInOrder) {
  EXPECT_EQ(Order()->currentCaptureObjectBase.Get(), Object("A"));
  EXPECT_EQ(Seen(), (std::set<std::string>{"A"}));

  // Capture() moves the order on within the call: the next two checks run with no step in between.
  Object("A")->Capture();
  EXPECT_EQ(Order()->currentCaptureObjectBase.Get(), Object("B"));
  EXPECT_FALSE(Body("A")->detectCollisions) << "captured objects stay out of the zone";
  EXPECT_EQ(Seen(), (std::set<std::string>{"B"}));

  Object("B")->Capture();
  EXPECT_EQ(Seen(), (std::set<std::string>{"C"}));
  // C has had its turn by now. Had its turn simply made every body dynamic, as B becomes, this
  // would be false.
  EXPECT_TRUE(Body("C")->isKinematic) << "a body kinematic in the level data stays so";

  // C is the last entry, so nothing is left to wait for. The order component is looked up again
  // after one step, while its object must still exist for Order() to work.
  Object("C")->Capture();
  ctx.Step();
  EXPECT_EQ(Order(), nullptr) << "removed after the last capture";
}

TEST_F(CaptureOrderTest, WaitingDynamicBodiesAreHeldKinematicSoTheyDoNotFallThroughTheFloor) {
  // The scene data leaves B dynamic, so both flags here come from the order holding it back.
  EXPECT_TRUE(Body("B")->isKinematic);
  EXPECT_FALSE(Body("B")->detectCollisions);
  EXPECT_FALSE(Body("A")->isKinematic);
  // One second is 50 steps. A dynamic body without collisions would fall several units in that
  // time, so B must match its start height almost exactly. The current crate may settle a little
  // and gets a wider margin. The ground's top is at -0.5 + 0.5 = 0, so a crate 0.5 high rests with
  // its centre at 0.25.
  ctx.RunFor(1.0f);
  EXPECT_NEAR(ctx.Find("B")->transform().Position().y, 0.25f, 1e-3f);
  EXPECT_NEAR(ctx.Find("A")->transform().Position().y, 0.25f, 0.05f) << "the current one rests on the ground";

  Object("A")->Capture();
  EXPECT_FALSE(Body("B")->isKinematic) << "its own setting comes back with its turn";
  EXPECT_TRUE(Body("B")->detectCollisions);
  ctx.RunFor(1.0f);
  EXPECT_NEAR(ctx.Find("B")->transform().Position().y, 0.25f, 0.05f);
}

TEST_F(CaptureOrderTest, ADestroyedEntryIsPassedOver) {
  // The step lets the destruction take effect before A's capture asks for the next entry.
  platform::Destroy(ctx.Find("B"));
  ctx.Step();
  Object("A")->Capture();
  EXPECT_EQ(Order()->currentCaptureObjectBase.Get(), Object("C"));
  // The index counts places in the order as authored: A is 0, B is 1 and C is 2. The destroyed
  // entry keeps its place and is skipped, so the index jumps from 0 to 2.
  EXPECT_EQ(Order()->CurrentIndex(), 2);
}

TEST(CaptureOrder, AnEmptyOrderRemovesItself) {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"template": "Capture/CaptureOrder"}]})"));
  ctx.Step(2);
  // The object itself must still be found by its template name; it is the component that goes.
  EXPECT_EQ(ctx.Find("CaptureOrder")->GetComponent<CaptureOrder>(), nullptr);
}

}  // namespace
}  // namespace game::capture
