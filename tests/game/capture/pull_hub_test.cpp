// The pull hub: it fires when its last watched object is captured while all the others still are, so
// columns torn down one after the other open the way, and objects captured and thrown one by one never do.
#include "game/capture/pull_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture/capture_object_base.h"
#include "game/capture/capture_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/scene_test_context.h"

namespace game::capture {
namespace {

// Counts the hub's designer-wired calls.
class Gate : public platform::Component {
 public:
  int opened = 0;
  void Open() { ++opened; }
  static void Reflect(platform::TypeBuilder<Gate>& t) { t.Operation("Open", &Gate::Open); }
};

void RegisterHubTestTypes() {
  RegisterTypes();
  platform::TypeRegistry::Global().Add<Gate>("TestGate");
}

class PullHubTest : public ::testing::Test {
 protected:
  // A hub over `count` capturables named A, B, ... (and the objects named in `alsoWatched`); its event
  // opens the gate.
  void Load(int count, const std::vector<std::string>& alsoWatched = {}) {
    std::string objects, watched;
    for (int i = 0; i < count; ++i) {
      const std::string name(1, static_cast<char>('A' + i));
      objects += R"({"name": ")" + name + R"(", "components": [{"type": "CaptureObjectBase"}]}, )";
      watched += std::string(i ? ", " : "") + "\"Level/" + name + "\"";
    }
    for (const std::string& name : alsoWatched) watched += ", \"Level/" + name + "\"";
    root = ctx.Spawn(R"({"objects": [{"name": "Level", "children": [)" + objects +
                     R"({"name": "Gate", "components": [{"type": "TestGate"}]},
        {"name": "Hub", "components": [{"type": "PullHub", "pullableObjects": [)" +
                     watched + R"(],
          "onAllObjectPulled": [{"target": "Level/Gate", "operation": "Open"}]}]}]}]})");
    ASSERT_NE(root, nullptr);
    gate = root->transform().Find("Gate")->gameObject().GetComponent<Gate>();
    hub = root->transform().Find("Hub")->gameObject().GetComponent<PullHub>();
  }
  CaptureObjectBase& Obj(char name) {
    return *root->transform().Find(std::string(1, name))->gameObject().GetComponent<CaptureObjectBase>();
  }
  // What the capture manager does to a held object when it throws it.
  void Throw(char name) {
    Obj(name).ResetCaptureProgress();
    Obj(name).Push();
  }

  testing::QuietLog quiet;
  tether::testing::SceneTestContext ctx{{&RegisterHubTestTypes}};
  platform::GameObject* root = nullptr;
  Gate* gate = nullptr;
  PullHub* hub = nullptr;
};

TEST_F(PullHubTest, TwoColumnsTornDownOneAfterTheOtherFireOnTheSecond) {
  Load(2);
  ASSERT_EQ(hub->Pullables().size(), 2u);
  Obj('A').Capture();
  EXPECT_EQ(gate->opened, 0);
  Obj('B').Capture();
  EXPECT_EQ(gate->opened, 1);
  Obj('B').Capture();  // already captured: no new capture event
  EXPECT_EQ(gate->opened, 1);
}

TEST_F(PullHubTest, ObjectsCapturedAndThrownOneByOneNeverFire) {
  Load(2);
  Obj('A').Capture();
  Throw('A');
  Obj('B').Capture();
  Throw('B');
  EXPECT_EQ(gate->opened, 0);
}

TEST_F(PullHubTest, ObjectsHeldAllAtOnceFireAndCanFireAgain) {
  Load(3);
  Obj('C').Capture();
  Obj('A').Capture();
  EXPECT_EQ(gate->opened, 0);
  Obj('B').Capture();
  EXPECT_EQ(gate->opened, 1);
  for (char c : {'A', 'B', 'C'}) Throw(c);
  for (char c : {'B', 'A', 'C'}) Obj(c).Capture();
  EXPECT_EQ(gate->opened, 2) << "the condition arose again";
}

TEST_F(PullHubTest, ADestroyedWatchedObjectKeepsTheHubShut) {
  Load(2);
  Obj('A').Capture();
  ctx.engine().Destroy(&Obj('B').gameObject());
  ctx.Step();
  hub->Check();
  EXPECT_EQ(gate->opened, 0);
}

TEST_F(PullHubTest, AWatchedObjectWithoutACapturableIsReportedAndLeftOut) {
  Load(1, {"Gate"});
  EXPECT_TRUE(platform::Log::Contains("pullableObjects[1]", platform::LogLevel::Warning));
  ASSERT_EQ(hub->Pullables().size(), 1u);
  Obj('A').Capture();
  EXPECT_EQ(gate->opened, 1);
}

TEST_F(PullHubTest, ADestroyedHubStopsListening) {
  Load(2);
  ctx.engine().Destroy(&hub->gameObject());
  ctx.Step();
  Obj('A').Capture();
  Obj('B').Capture();  // must not reach the destroyed hub
  EXPECT_EQ(gate->opened, 0);
}

}  // namespace
}  // namespace game::capture
