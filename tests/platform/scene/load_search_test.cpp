// Searches made from creation hooks during a scene load see every object of the file, wherever the
// searcher stands in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/type_registry.h"
#include "tests/support/scene_test_context.h"

namespace {
using namespace platform;

struct Target : Component {
  static void Reflect(TypeBuilder<Target>&) {}
};

struct Sighting {
  size_t active = 0, all = 0, tagged = 0;
  bool byPath = false;
  bool operator==(const Sighting&) const = default;
};

std::vector<Sighting>& Seen() {
  static std::vector<Sighting> seen;
  return seen;
}

// Looks for the targets from its creation hook and again from its enable hook.
struct Seeker : Component {
  std::string path;
  static void Reflect(TypeBuilder<Seeker>& t) { t.Field("lookFor", &Seeker::path); }
  void Look() {
    Engine& e = Engine::Get();
    Seen().push_back({e.FindObjectsOfType<Target>().size(), e.FindObjectsOfType<Target>(true).size(),
                      e.FindGameObjectsWithTag("Target").size(), e.Find(path) != nullptr});
  }
  void Awake() override { Look(); }
  void OnEnable() override { Look(); }
};

void Register() {
  TypeRegistry::Global().Add<Target>("SearchTarget");
  TypeRegistry::Global().Add<Seeker>("SearchSeeker");
}

const char* const kSeeker =
    R"({"name": "Seeker", "components": [{"type": "SearchSeeker", "lookFor": "PATH"}]})";
std::string TargetObject(const std::string& name, bool active = true) {
  return R"({"name": ")" + name + R"(", "tag": "Target", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "SearchTarget"}]})";
}

struct OrderCase {
  const char* label;
  std::vector<std::string> roots;  // the file's root entries in order
  const char* path;                // searched with Find
  Sighting expected;
};

TEST(LoadSearchTest, CreationHooksFindEveryObjectOfTheFileInAnyOrder) {
  const std::string seeker = kSeeker;
  const std::vector<OrderCase> cases = {
      {"searcher first", {seeker, TargetObject("A"), TargetObject("B")}, "B", {2, 2, 2, true}},
      {"searcher last", {TargetObject("A"), TargetObject("B"), seeker}, "A", {2, 2, 2, true}},
      {"searcher between", {TargetObject("A"), seeker, TargetObject("B")}, "B", {2, 2, 2, true}},
      {"searcher inside a child",
       {R"({"name": "Holder", "children": [)" + seeker + "]}", TargetObject("A"), TargetObject("B")},
       "B",
       {2, 2, 2, true}},
      {"targets inside children of later roots",
       {seeker, R"({"name": "Group", "children": [)" + TargetObject("A") + "," + TargetObject("B") + "]}"},
       "Group/B",
       {2, 2, 2, true}},
      {"inactive target after the searcher",
       {seeker, TargetObject("A"), TargetObject("Off", false)},
       "Off",
       {1, 2, 1, false}},
      {"target under an inactive parent",
       {seeker, R"({"name": "Shelf", "active": false, "children": [)" + TargetObject("A") + "]}",
        TargetObject("B")},
       "Shelf/A",
       {1, 2, 1, false}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.label);
    tether::testing::SceneTestContext ctx{Register};
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < c.roots.size(); ++i) {
      std::string entry = c.roots[i];
      if (auto at = entry.find("PATH"); at != std::string::npos) entry.replace(at, 4, c.path);
      text += (i ? "," : "") + entry;
    }
    text += "]}";
    Seen().clear();
    ASSERT_TRUE(ctx.LoadScene(text));
    ASSERT_EQ(Seen().size(), 2u);  // creation, then enable
    EXPECT_EQ(Seen()[0], c.expected);
    EXPECT_EQ(Seen()[1], c.expected);
    // Objects read into a running scene are found the same way.
    Seen().clear();
    ctx.Spawn(text);
    ASSERT_EQ(Seen().size(), 2u);
    const Sighting twice{c.expected.active * 2, c.expected.all * 2, c.expected.tagged * 2, c.expected.byPath};
    EXPECT_EQ(Seen()[0], twice);
  }
}

}  // namespace
