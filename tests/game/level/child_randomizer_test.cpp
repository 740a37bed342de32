// One weighted child switched on, and the decoration aid that leaves at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/child_randomizer.h"
#include "game/level/decor_selector.h"
#include "game/level/level_types.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "tests/support/scene_test_context.h"

namespace game::level {
namespace {

// A draw picks the first child whose running weight sum reaches it. Here the sums are 0, 5 and 10,
// so a = 0 stops at index 0, 1 to 5 at index 1, and 6 to 9 at index 2. A child of weight 0 can
// therefore still win, on a draw of 0.
TEST(ChildRandomizer, WeightsZeroFiveFiveChooseTheFirstOnlyOnADrawOfZero) {
  const std::vector<Child> children{{{}, 0}, {{}, 5}, {{}, 5}};
  EXPECT_EQ(ChildRandomizer::TotalWeight(children), 10);
  struct Case {
    int a;
    int chosen;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{9, 2}})
    EXPECT_EQ(ChildRandomizer::ChooseByWeight(children, c.a), c.chosen) << "a = " << c.a;
  // A negative weight counts as nothing; it neither wins nor pushes the draw past the others.
  EXPECT_EQ(ChildRandomizer::ChooseByWeight({{{}, -4}, {{}, 3}}, 2), 1);
  EXPECT_EQ(ChildRandomizer::TotalWeight({{{}, -4}, {{}, 3}}), 3);
}

struct Scene {
  explicit Scene(const std::string& fields) {
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns from the function and
    // can't be used in a constructor.
    EXPECT_TRUE(ctx.LoadScene(R"({"objects": [{"name": "Props", "components": [{"type": "ChildRandomizer",
        "childs": [{"m_childObj": "Props/A", "chanceOfSpawning": 0}, {"m_childObj": "Props/B", "chanceOfSpawning": 5},
                   {"m_childObj": "Props/C", "chanceOfSpawning": 5}])" +
                              fields + R"(}, {"type": "DecorSelector"}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "Unlisted"}]}]})"));
    props = ctx.engine().Find("Props");
  }
  // Joins the names of the switched-on children in sibling order, so a listed winner stands before
  // "Unlisted".
  std::string Active() {
    std::string out;
    for (platform::Transform* c : props->transform().Children())
      if (c->gameObject().ActiveSelf()) out += c->gameObject().Name();
    return out;
  }
  tether::testing::SceneTestContext ctx{game::level::RegisterTypes};
  platform::GameObject* props = nullptr;
};

TEST(ChildRandomizer, SwitchesOnOneListedChildByWeightThenLeaves) {
  int counts[3] = {0, 0, 0};
  for (uint64_t seed = 0; seed < 200; ++seed) {
    // Seeded before the scene exists, so that the draw for this seed repeats from run to run.
    platform::Random::InitState(seed);
    Scene s("");
    s.ctx.Step();
    EXPECT_FALSE(s.props->GetComponent<DecorSelector>()) << "the decoration aid removes itself";
    const std::string active = s.Active();
    ASSERT_EQ(active.size(), 9u) << active;  // one of A, B, C plus "Unlisted"
    counts[active[0] - 'A']++;
    EXPECT_FALSE(s.props->GetComponent<ChildRandomizer>());
  }
  // 1 draw in 10 for A, the rest shared by B and C.
  EXPECT_GT(counts[0], 5);
  // The ten possible draws split 1, 5 and 4, so 200 seeds should give about 20, 100 and 80; the
  // bounds leave wide room for chance.
  EXPECT_LT(counts[0], 40);
  EXPECT_GT(counts[1], 60);
  EXPECT_GT(counts[2], 60);
}

TEST(ChildRandomizer, WaitsWhenNotAskedToActivateOnStartAndListsChildrenOnRequest) {
  Scene s(R"(, "activateOnStart": false)");
  s.ctx.Step();
  EXPECT_EQ(s.Active(), "ABCUnlisted");
  auto* r = s.props->GetComponent<ChildRandomizer>();
  ASSERT_TRUE(r);
  r->InitChilds();
  // The scene listed three children; after InitChilds the list matches the four real ones, without
  // doubles.
  ASSERT_EQ(r->childs.size(), 4u);
  EXPECT_EQ(r->childs[3].m_childObj->Name(), "Unlisted");
  EXPECT_EQ(r->childs[3].chanceOfSpawning, 0);
  r->ActivateRandomChild();
  // "Unlisted" goes off this time because it is in the list now; in the test above it was outside
  // the list and stayed on.
  EXPECT_EQ(s.Active(), "A") << "with every weight 0 the draw is 0 and the first child takes it";
}

}  // namespace
}  // namespace game::level
