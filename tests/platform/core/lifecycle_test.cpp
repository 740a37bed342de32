// The engine's hook contract, asserted once as a table of calls recorded by a component.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace platform;

// Global, so it outlives each test; SetUp empties it, and tests clear it again to look at one
// stretch of calls.
std::vector<std::string> g_calls;

// Writes each hook it receives to g_calls as object name, dot, hook name, such as A.Awake. The
// optional onHook then runs inside that same hook, which lets a test create, activate or destroy
// objects in the middle of a phase.
class Recorder : public Component {
 public:
  std::string label;
  std::function<void(Recorder&, const std::string& hook)> onHook;

  static void Reflect(TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& hook) {
    // Uses the object's name, not label: Awake and OnEnable can run inside AddComponent, before
    // MakeRecorder has set label.
    g_calls.push_back(gameObject().Name() + "." + hook);
    if (onHook) onHook(*this, hook);
  }
};

// The active flag is set before the component is added, so an inactive object holds back Awake and
// OnEnable. The other way round both would already have run.
Recorder* MakeRecorder(const std::string& label, Transform* parent = nullptr, bool active = true) {
  GameObject* go = GameObject::Create(label, parent);
  go->SetActive(active);
  auto* r = go->AddComponent<Recorder>();
  r->label = label;
  return r;
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Global().Add<Recorder>("Recorder");
    g_calls.clear();
  }
  // A frame of 0.02 s with the default fixed step runs exactly one physics step.
  tether::testing::EngineFixture ctx{0.02f};
};

TEST_F(LifecycleTest, FrameOrderWithObjectsMadeActivatedAndDestroyedInsideHooks) {
  Recorder* a = MakeRecorder("A");
  MakeRecorder("B", &a->transform());
  Recorder* hidden = MakeRecorder("H", nullptr, false);  // inactive: waits for its first activation
  Recorder* doomed = MakeRecorder("D");
  // Installed after A was made, so it misses A's Awake and OnEnable. The frame check keeps the
  // side effects to frame 1; without it frame 2 would make another N.
  a->onHook = [&](Recorder&, const std::string& hook) {
    if (hook == "Update" && Time::FrameCount() == 1) {
      MakeRecorder("N");  // made live during Update: Update from the next frame on
      hidden->gameObject().SetActive(true);
      Destroy(&doomed->gameObject());  // deferred to the end of the frame
    }
  };
  ctx.Step(2);
  // N went live before H and starts first, but in the later phases H comes before N, in the order
  // the objects were created.
  const std::vector<std::string> expected = {
      // creation and enable run synchronously inside the making call
      "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "D.Awake", "D.OnEnable",
      // frame 1: starts, physics step, update (with side effects), late update, destruction
      "A.Start", "B.Start", "D.Start", "A.FixedUpdate", "B.FixedUpdate", "D.FixedUpdate", "A.Update",
      "N.Awake", "N.OnEnable", "H.Awake", "H.OnEnable", "B.Update", "D.Update",
      // not started yet, so no late update for N and H this frame
      "A.LateUpdate", "B.LateUpdate", "D.LateUpdate", "D.OnDisable", "D.OnDestroy",
      // frame 2: the components made live in frame 1 start first
      "N.Start", "H.Start", "A.FixedUpdate", "B.FixedUpdate", "H.FixedUpdate", "N.FixedUpdate", "A.Update",
      "B.Update", "H.Update", "N.Update", "A.LateUpdate", "B.LateUpdate", "H.LateUpdate", "N.LateUpdate"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
  GameObject* go = GameObject::Create("X");
  auto* r = go->AddComponent<Recorder>();
  r->label = "X";
  // OnEnable already ran inside AddComponent, so this gives OnDisable at once. Frame 1 then adds
  // nothing, and Start waits for the second step.
  r->SetEnabled(false);
  ctx.Step(1);
  r->SetEnabled(true);
  ctx.Step(1);
  const std::vector<std::string> expected = {"X.Awake", "X.OnEnable",    "X.OnDisable", "X.OnEnable",
                                             "X.Start", "X.FixedUpdate", "X.Update",    "X.LateUpdate"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndHandlesReadNoneAfterDestruction) {
  Recorder* root = MakeRecorder("R");
  Recorder* child = MakeRecorder("C", &root->transform());
  Ref<Recorder> handle(child);
  Ref<GameObject> goHandle(&child->gameObject());
  g_calls.clear();
  // Takes the child out of the active hierarchy but leaves the child's own flag set.
  root->gameObject().SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.OnDisable", "C.OnDisable"}));
  EXPECT_FALSE(child->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(child->gameObject().ActiveSelf());
  g_calls.clear();
  Destroy(&root->gameObject());
  EXPECT_TRUE(handle);  // still there until the end of the frame
  EXPECT_EQ(root->transform().ChildCount(), 1);
  ctx.Step(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(goHandle);
  // No second OnDisable: both were disabled when the root was deactivated.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.OnDestroy", "C.OnDestroy"}));
}

TEST_F(LifecycleTest, NeverActivatedComponentGetsNoDestroyHook) {
  // Awake never ran on this inactive object, and a component without Awake gets no OnDestroy
  // either.
  Recorder* r = MakeRecorder("I", nullptr, false);
  DestroyImmediate(&r->gameObject());
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsOnGameTime) {
  Recorder* r = MakeRecorder("T");
  Ref<Recorder> h(r);
  Destroy(&r->gameObject(), 0.1f);
  ctx.Step(4);  // 0.08 s
  EXPECT_TRUE(h);
  // Six steps make 0.12 s, past the 0.1 s delay.
  ctx.Step(2);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, CopyIsNamedCloneAndReferencesPointIntoIt) {
  // In the copy, target must be redirected to the copy's own child, because it points inside the
  // copied tree. outside points beyond the tree and must still refer to the same object.
  struct Linker : Component {
    Ref<Transform> target;
    Ref<GameObject> outside;
    static void Reflect(TypeBuilder<Linker>& t) {
      t.Field("target", &Linker::target).Field("outside", &Linker::outside);
    }
  };
  TypeRegistry::Global().Add<Linker>("TestLinker");
  GameObject* outside = GameObject::Create("Outside");
  GameObject* src = GameObject::Create("Src");
  GameObject* child = GameObject::Create("Child", &src->transform());
  auto* l = src->AddComponent<Linker>();
  l->target = &child->transform();
  l->outside = outside;
  GameObject* copy = Instantiate(*src);
  EXPECT_EQ(copy->Name(), "Src(Clone)");
  auto* cl = copy->GetComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  ASSERT_TRUE(cl->target);
  EXPECT_EQ(cl->target.Get(), copy->transform().GetChild(0));
  EXPECT_NE(cl->target.Get(), &child->transform());
  EXPECT_EQ(cl->outside.Get(), outside);
}

TEST_F(LifecycleTest, SurvivorsOutliveSceneUnloadAndSearchesFindThem) {
  Recorder* keep = MakeRecorder("Keep");
  Recorder* gone = MakeRecorder("Gone");
  DontDestroyOnLoad(&keep->gameObject());
  Ref<Recorder> k(keep), g(gone);
  // Unloading destroys at once, with no step in between.
  ctx.engine().UnloadScene();
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, SearchesInChildrenHonourInactiveFlagAndSiblingOrder) {
  Recorder* root = MakeRecorder("Root");
  Recorder* c1 = MakeRecorder("C1", &root->transform(), false);
  Recorder* c2 = MakeRecorder("C2", &root->transform());
  // The search includes the root itself: Root and C2 are counted, while C1 is inactive. With the
  // flag set all three come back, in sibling order.
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
  auto all = root->GetComponentsInChildren<Recorder>(true);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1], c1);
  EXPECT_EQ(all[2], c2);
  // -5 becomes 0, which puts C2 ahead of C1.
  c2->transform().SetSiblingIndex(-5);  // clamped
  EXPECT_EQ(c2->transform().GetSiblingIndex(), 0);
  // The upward search starts at the object itself, so it finds C2's own component before Root's.
  EXPECT_EQ(c2->GetComponentInParent<Recorder>(), c2);
}

TEST_F(LifecycleTest, TimeScaleZeroRunsNoPhysicsStepAndFixedStepChangesNextFrame) {
  Recorder* r = MakeRecorder("P");
  ctx.Step(1);
  g_calls.clear();
  // Frames go on, but game time does not advance, so no fixed step comes due.
  Time::SetTimeScale(0);
  ctx.Step(3);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "P.FixedUpdate"), 0);
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(0.01f);
  g_calls.clear();
  ctx.Step(1);
  // A frame of 0.02 s now holds two steps of 0.01 s.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "P.FixedUpdate"), 2);
  (void)r;
}

}  // namespace
