// A frame phase calls a hook only on components whose type overrides it; every way of overriding (directly,
// in a base class, privately) and every way of making a component must still be called.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_reader.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace platform;

struct Counts {
  int fixed = 0, update = 0, late = 0;
};

struct Direct : Component {
  Counts n;
  void FixedUpdate() override { ++n.fixed; }
  void Update() override { ++n.update; }
  void LateUpdate() override { ++n.late; }
};
struct UpdatingBase : Component {
  Counts n;
  void Update() override { ++n.update; }
};
struct InheritsUpdate : UpdatingBase {};  // its hook lives in the base
class PrivateHooks : public Component {
 public:
  Counts n;

 private:
  void FixedUpdate() override { ++n.fixed; }
  void LateUpdate() override { ++n.late; }
};
struct Silent : Component {
  Counts n;
};

TEST(HookMaskTest, OverriddenHooksAreCalledWhicheverWayTheComponentWasMade) {
  tether::testing::EngineFixture ctx{0.02f};  // one physics step per frame
  TypeRegistry::Global().Add<InheritsUpdate>("MaskInheritsUpdate");
  TypeRegistry::Global().Add<PrivateHooks>("MaskPrivateHooks");
  struct Case {
    const char* label;
    Counts* counts;
    Counts expected;
  };
  std::vector<Case> cases;
  GameObject* go = GameObject::Create("Holder");
  cases.push_back({"direct", &go->AddComponent<Direct>()->n, {3, 3, 3}});
  cases.push_back({"hook in a base class", &go->AddComponent<InheritsUpdate>()->n, {0, 3, 0}});
  cases.push_back({"private overrides", &go->AddComponent<PrivateHooks>()->n, {3, 0, 3}});
  cases.push_back({"no hooks", &go->AddComponent<Silent>()->n, {0, 0, 0}});
  // Made without its static type: counts as having every hook, and the real ones run.
  auto* generic = static_cast<Direct*>(go->AddComponent(std::make_unique<Direct>()));
  cases.push_back({"added as a plain component", &generic->n, {3, 3, 3}});
  auto r = ContentReader::ReadText(
      R"({"objects": [{"name": "Read", "components": [{"type": "MaskInheritsUpdate"}]}]})", "mask.json");
  ASSERT_TRUE(r.ok);
  cases.push_back({"made by the registry", &r.roots[0]->GetComponent<InheritsUpdate>()->n, {0, 3, 0}});
  // A copy is made by the registry too.
  GameObject* source = GameObject::Create("Source");
  source->AddComponent<PrivateHooks>();
  GameObject* copy = Instantiate(*source);
  ASSERT_NE(copy->GetComponent<PrivateHooks>(), nullptr);
  cases.push_back({"copied", &copy->GetComponent<PrivateHooks>()->n, {3, 0, 3}});

  ctx.Step(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.counts->fixed, c.expected.fixed);
    EXPECT_EQ(c.counts->update, c.expected.update);
    EXPECT_EQ(c.counts->late, c.expected.late);
  }
  EXPECT_EQ(OverriddenHooks<Silent>() & (kHookFixedUpdate | kHookUpdate | kHookLateUpdate), 0u);
}

TEST(HookMaskTest, DisablingOrDestroyingDuringAPhaseStopsLaterCallsAtOnce) {
  tether::testing::EngineFixture ctx{0.02f};
  struct Stopper : Component {
    Component* target = nullptr;
    bool destroy = false;
    void Update() override {
      if (!target) return;
      if (destroy)
        DestroyImmediate(target);
      else
        target->SetEnabled(false);
      target = nullptr;
    }
  };
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "disabled");
    GameObject* go = GameObject::Create("Pair");
    auto* stopper = go->AddComponent<Stopper>();
    auto* victim = go->AddComponent<Direct>();
    ctx.Step();
    const int before = victim->n.update;
    stopper->target = victim;
    stopper->destroy = destroy;
    ctx.Step();
    if (!destroy) {
      EXPECT_EQ(victim->n.update, before);  // disabled earlier in the same phase: not called
      victim->SetEnabled(true);
      ctx.Step();
      EXPECT_EQ(victim->n.update, before + 1);
    } else {
      EXPECT_EQ(go->GetComponent<Direct>(), nullptr);
    }
  }
}

}  // namespace
