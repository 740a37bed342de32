/*
 * Exercises child iteration, child destruction and temporary hosts on small trees under one root.
 * The cases separate what happens inside a call from what waits for the end of the frame, so they
 * check the tree once before stepping the engine and again after it. Refs watch objects that are
 * expected to go, because a raw pointer could not be tested once its object is destroyed.
 */
#include "toolkit/timing/hierarchy_extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scene_test_context.h"
#include "toolkit/timing/game_object_extensions.h"
#include "toolkit/timing/temp_behaviour.h"

namespace toolkit::timing {
namespace {

using platform::GameObject;
using platform::Transform;

struct Hierarchy : ::testing::Test {
  tether::testing::EngineFixture f;
  GameObject* root = GameObject::Create("Root");
  GameObject* Child(const std::string& name, GameObject* parent = nullptr) {
    // A null parent stands for root, so one-argument calls build direct children of it.
    return GameObject::Create(name, &(parent ? parent : root)->transform());
  }
  std::vector<std::string> ChildNames(GameObject* parent = nullptr) {
    std::vector<std::string> names;
    for (Transform* t : (parent ? parent : root)->transform().Children())
      names.push_back(t->gameObject().Name());
    return names;
  }
};

TEST_F(Hierarchy, GetChildrenRereadsTheChildCountAtEveryStep) {
  Child("A");
  Child("B");
  std::vector<std::string> seen;
  for (Transform* t : HierarchyExtensions::GetChildren(root->transform())) {
    seen.push_back(t->gameObject().Name());
    // C arrives while A is being handled. A count read once at the start would be 2 and end the
    // walk after B.
    if (seen.size() == 1) Child("C");  // added while walking: yielded too
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));

  seen.clear();
  for (Transform* t : HierarchyExtensions::GetChildren(root->transform())) {
    seen.push_back(t->gameObject().Name());
    // Index 2 is C, destroyed at once while A is being handled. The count falls from 3 to 2, so
    // the walk must end after B instead of asking for a third child.
    if (seen.size() == 1) platform::DestroyImmediate(&root->transform().GetChild(2)->gameObject());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Hierarchy, DestroyChildrenCollectsFirstThenCallsTheDelegateInOrder) {
  std::vector<std::string> calls;
  HierarchyExtensions::DestroyChildren(root->transform(),
                                       [&](GameObject& go) { calls.push_back(go.Name()); });
  EXPECT_TRUE(calls.empty());

  for (const char* n : {"A", "B", "C"}) Child(n);
  // The delegate detaches as it goes; the list was built before, so every child is still visited.
  HierarchyExtensions::DestroyChildren(root->transform(), [&](GameObject& go) {
    calls.push_back(go.Name());
    // Detaching A moves B to index 0. A walk over the live list would go on to index 1 and miss B.
    go.transform().SetParent(nullptr);
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Hierarchy, DestroyChildrenDefersTheDestructionToTheEndOfTheFrame) {
  for (const char* n : {"A", "B"}) Child(n);
  GameObject* inactive = Child("Off");
  inactive->SetActive(false);
  HierarchyExtensions::DestroyChildren(root->transform());
  // Destruction is still pending, so all three children remain attached, the inactive one
  // included.
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"A", "B", "Off"}));
  f.Step();
  EXPECT_TRUE(ChildNames().empty());
}

TEST_F(Hierarchy, DestroyAllChildrenLeavesTheObjectAndItsInactiveBranchesInPlace) {
  GameObject* a = Child("A");
  GameObject* a1 = Child("A1", a);
  GameObject* off = Child("Off");
  GameObject* offChild = Child("OffChild", off);
  off->SetActive(false);
  // The refs are taken while both objects live; they turn false after the step below.
  platform::Ref<GameObject> aRef(a), a1Ref(a1);

  GameObjectExtensions::DestroyAllChildren(*root);
  // Detached at once (each a root now), destroyed at the end of the frame.
  EXPECT_EQ(a->transform().Parent(), nullptr);
  // A1 is detached from A as well, so the call reaches active descendants below the first level.
  EXPECT_EQ(a1->transform().Parent(), nullptr);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Off"}));
  f.Step();
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(a1Ref);
  EXPECT_TRUE(root->IsAlive());
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Off"}));
  // OffChild keeps its parent: the inactive Off is skipped together with everything beneath it.
  EXPECT_EQ(offChild->transform().Parent(), &off->transform());
}

TEST_F(Hierarchy, DestroyAllChildrenOfAnInactiveObjectTouchesNothing) {
  Child("A");
  // Here the inactive object is the one passed in. Its child A is not detached, and the step shows
  // that nothing was queued for destruction either.
  root->SetActive(false);
  GameObjectExtensions::DestroyAllChildren(*root);
  f.Step();
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"A"}));
}

TEST_F(Hierarchy, TempBehaviourHostsItselfOnANewObjectAndRemovesIt) {
  TempBehaviour* temp = TempBehaviour::Create("Downloader");
  ASSERT_NE(temp, nullptr);
  // The host is reached through temp, which goes away with it, so the ref has to be taken before
  // Destroy.
  platform::Ref<GameObject> host(&temp->gameObject());
  EXPECT_EQ(host->Name(), "Downloader");
  EXPECT_EQ(host->transform().Parent(), nullptr);
  temp->Destroy();
  EXPECT_TRUE(host);
  f.Step();
  EXPECT_FALSE(host);
}

}  // namespace
}  // namespace toolkit::timing

namespace toolkit::timing {
namespace {

// A routine on a persistent host goes on across a scene load; one on a plain host ends with the scene.
platform::Routine CountFrames(int& frames) {
  // The loop has no exit, so the routine ends only when its host does. It holds the counter by
  // reference across frames, so the counter must outlive it.
  for (;;) {
    ++frames;
    co_await platform::NextFrame{};
  }
}

TEST(TempBehaviourTest, APersistentHostAndItsRoutinesSurviveSceneLoads) {
  tether::testing::SceneTestContext ctx;
  platform::Ref<TempBehaviour> plain(TempBehaviour::Create("Plain"));
  platform::Ref<TempBehaviour> kept(TempBehaviour::CreatePersistent("Login"));
  int plainFrames = 0;
  int keptFrames = 0;
  platform::Routines::Start(*plain, CountFrames(plainFrames));
  platform::Routines::Start(*kept, CountFrames(keptFrames));
  ctx.Step(2);
  ASSERT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Next"}]})"));
  ctx.Step(3);
  EXPECT_FALSE(plain);
  ASSERT_TRUE(kept);
  // The routine counts once when started and once per frame: 1 + 2 = 3 before the load. The plain
  // host stops there, while the persistent one adds the 3 later frames and reaches 6.
  EXPECT_EQ(plainFrames, 3);
  EXPECT_EQ(keptFrames, 6);
  // A scene load does not remove the persistent host, so it has to be destroyed explicitly.
  kept->Destroy();
  ctx.Step();
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace toolkit::timing
