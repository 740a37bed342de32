/*
 * Checks that JSON scene text becomes live objects with their fields, references and event calls
 * set, and that bad text yields errors and leaves no objects behind. Door is the component the
 * texts ask for: its Reflect ties JSON keys to members, and the fixture registers it by name
 * before a test reads any text. Accepted scenes are inspected by walking the transforms. Rejected
 * ones are judged by the result's ok flag and error list, and by the object count of the engine in
 * ctx.
 */
#include "platform/scene/content_reader.h"

#include <gtest/gtest.h>

#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "tests/support/scene_test_context.h"

namespace {
using namespace platform;

enum class Mood { Calm, Angry };
}  // namespace
// The specialization has to sit outside the unnamed namespace, in one that encloses platform, and
// come before Reflect uses Mood as a field type.
template <>
struct platform::EnumNames<Mood> {
  static const std::vector<std::string>* Get() {
    // Names stand in enumerator order: "Angry" at index 1 is Mood::Angry. The list is static, so
    // the returned pointer stays valid.
    static const std::vector<std::string> names = {"Calm", "Angry"};
    return &names;
  }
};
namespace {

struct Door : Component {
  float speed = 1;
  // Left out of Reflect, so only Open() changes it and the tests can read it as a call count.
  int opened = 0;
  Mood mood = Mood::Calm;
  std::string label;
  Ref<Transform> hinge;
  Ref<GameObject> partner;
  EventList<> onOpen;
  std::vector<Vector3> points;
  static void Reflect(TypeBuilder<Door>& t) {
    t.Field("speed", &Door::speed)
        .Field("mood", &Door::mood)
        .Field("label", &Door::label)
        .Field("hinge", &Door::hinge)
        .Field("partner", &Door::partner)
        .Field("onOpen", &Door::onOpen)
        .Field("points", &Door::points)
        .Operation("Open", &Door::Open);
  }
  void Open() { ++opened; }
};

class ContentReaderTest : public ::testing::Test {
 protected:
  // Runs for each test, so within one process the same name is added to the global registry
  // repeatedly.
  void SetUp() override { TypeRegistry::Global().Add<Door>("Door"); }
  tether::testing::SceneTestContext ctx;
};

TEST_F(ContentReaderTest, ReadsFieldsReferencesAndWiredCalls) {
  // A refers to B by path and by id before B appears in the text, so references can only be
  // settled once the later objects exist.
  GameObject* root = ctx.Spawn(R"({"objects": [
    {"name": "Level", "children": [
      {"name": "A", "position": [1, 2, 3], "components": [
        {"type": "Door", "speed": 2.5, "mood": "Angry", "label": "x", "hinge": "Level/B", "partner": "#bee",
         "points": [[0, 0, 0], [1, 1, 1]],
         "onOpen": [{"target": "Level/B", "operation": "Open"}]}]},
      {"name": "B", "id": "bee", "components": [{"type": "Door"}]}
    ]}]})");
  ASSERT_NE(root, nullptr);
  auto* a = root->transform().Find("A")->gameObject().GetComponent<Door>();
  auto* b = root->transform().Find("B")->gameObject().GetComponent<Door>();
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->mood, Mood::Angry);
  EXPECT_EQ(a->hinge.Get(), &b->transform());
  EXPECT_EQ(a->partner.Get(), &b->gameObject());
  EXPECT_EQ(a->points.size(), 2u);
  EXPECT_EQ(a->transform().Position(), Vector3(1, 2, 3));
  int codeCalls = 0;
  a->onOpen.AddListener([&] {
    EXPECT_EQ(b->opened, 1);  // the designer-wired call runs first
    ++codeCalls;
  });
  a->onOpen.Invoke();
  EXPECT_EQ(codeCalls, 1);
  // Drops the code listener but not the wired call: the second Invoke takes b->opened from 1 to 2
  // while codeCalls stays 1.
  a->onOpen.RemoveAllListeners();
  a->onOpen.Invoke();
  EXPECT_EQ(b->opened, 2);
  EXPECT_EQ(codeCalls, 1);
}

struct ErrorCase {
  const char* text;
  const char* fragment;
};

TEST_F(ContentReaderTest, ErrorsNameFileObjectAndFieldAndKeepNothing) {
  const ErrorCase cases[] = {
      {R"({"objects": [{"name": "P", "components": [{"type": "Nope"}]}]})", "object 'P', field 'components'"},
      {R"({"objects": [{"name": "P", "components": [{"type": "Door", "sped": 1}]}]})", "field 'sped'"},
      {R"({"objects": [{"name": "P", "components": [{"type": "Door", "speed": "fast"}]}]})",
       "expected a number"},
      {R"({"objects": [{"name": "P", "children": [{"name": "Q", "components": [{"type": "Door", "hinge": "P/Z"}]}]}]})",
       "object 'P/Q', field 'hinge'"},
      {R"({"objects": [{"name": "P", "components": [{"type": "Door", "mood": 7}]}]})", "out of range"},
      {R"({"objects": [{"name": "P", "layer": 40}]})", "layer must be 0..31"},
      {R"({"objects": [{"name": "P", "template": "../../etc/passwd"}]})", "could not be loaded"},
      {R"({"objects": [ {"name": )", "malformed JSON"},
      // Whole root entries read before the text breaks off leave nothing behind.
      {R"({"objects": [{"name": "A", "components": [{"type": "Door"}]}, {"name": "B"}, {"name": )",
       "malformed JSON"},
      {R"({"objects": [{"name": "A"}], "objects": [{"name": "B"}]})", "\"objects\" is given twice"},
  };
  for (const auto& c : cases) {
    // Counted afresh for each case, so objects left by one bad text are blamed on that text.
    size_t before = ctx.engine().ObjectCount();
    auto r = ContentReader::ReadText(c.text, "level.json");
    EXPECT_FALSE(r.ok) << c.text;
    // Has to stop the test here, because front() below is undefined on an empty list.
    ASSERT_FALSE(r.errors.empty()) << c.text;
    bool found = false;
    for (auto& e : r.errors) found = found || e.find(c.fragment) != std::string::npos;
    EXPECT_TRUE(found) << "wanted '" << c.fragment << "' in: " << r.errors.front();
    EXPECT_NE(r.errors.front().find("level.json"), std::string::npos);
    EXPECT_EQ(ctx.engine().ObjectCount(), before) << c.text;
  }
  // Only the template case has '..' in its path; the reason for refusing it is looked for in the
  // log, not in the returned errors.
  EXPECT_TRUE(Log::Contains("must not contain '..'"));
  {}
}

TEST_F(ContentReaderTest, ChildrenCanGoUnderAnInnerObjectOfATemplateCopy) {
  GameObject* tmpl = ctx.engine().CreateTemplateObject("Rig");
  ctx.engine().CreateTemplateObject("Body", &tmpl->transform());
  // Ref's hinge doubles as the check: an unresolved path is an error, so ok means Hat really sits
  // at Hero/Body/Hat.
  auto r = ContentReader::ReadText(R"({"objects": [{"name": "Hero", "children": [
      {"name": "Body", "children": [{"name": "Hat"}]}]},
    {"name": "Ref", "components": [{"type": "Door", "hinge": "Hero/Body/Hat"}]}]})",
                                   "t.json");
  ASSERT_TRUE(r.ok);
  (void)tmpl;
  auto bad = ContentReader::ReadText(
      R"({"objects": [{"name": "X", "children": [{"under": "Nope", "name": "Y"}]}]})", "t.json");
  EXPECT_FALSE(bad.ok);
  ASSERT_FALSE(bad.errors.empty());
  EXPECT_NE(bad.errors.front().find("field 'under'"), std::string::npos);
  // Deep is listed beside In, yet "under" hangs it below In, so it is found at In/Deep from X.
  auto good = ContentReader::ReadText(
      R"({"objects": [{"name": "X", "children": [{"name": "In"}, {"under": "In", "name": "Deep"}]}]})",
      "t.json");
  ASSERT_TRUE(good.ok);
  EXPECT_NE(good.roots.front()->transform().Find("In/Deep"), nullptr);
}

}  // namespace
