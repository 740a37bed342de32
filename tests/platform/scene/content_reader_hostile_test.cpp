// Content that tries to break the reader: templates that include themselves, nesting deep enough to
// exhaust the stack, numbers the reader cannot hold, and known fields of the wrong type.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#include "tests/support/scene_test_context.h"

namespace {
using namespace platform;
namespace fs = std::filesystem;

// Gives the content below a component with one numeric field, which can be filled with values of
// the wrong size or used as the target of an override.
struct Spring : Component {
  float stiffness = 1;
  static void Reflect(TypeBuilder<Spring>& t) { t.Field("stiffness", &Spring::stiffness); }
};

// An asset that refers to another of its own type by path, so plain data files can form a line or
// a ring without any template.
struct Chain : Asset {
  Chain* next = nullptr;
  static void Reflect(TypeBuilder<Chain>& t) { t.Field("next", &Chain::next); }
};

// Each test gets an empty content root and a cleared log. The process id in the directory name
// keeps parallel runs apart; tests in one process reuse the name, which works because the
// destructor removes the directory before the next test starts.
class HostileContentTest : public ::testing::Test {
 protected:
  HostileContentTest() {
    TypeRegistry::Global().Add<Spring>("Spring");
    TypeRegistry::Global().Add<Chain>("Chain");
    previous_ = ContentRoot::Get();
    root_ = fs::temp_directory_path() / ("tether_hostile_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "resources");
    ContentRoot::Set(root_);
    Log::Clear();
  }
  ~HostileContentTest() override {
    ContentRoot::Set(previous_);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Also used for data assets. Writing a path again replaces the file on disk but does not touch
  // what has already been loaded from it.
  void WriteTemplate(const std::string& path, const std::string& text) {
    fs::path file = root_ / "resources" / (path + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Content with a single object that takes its body from a template. Both names go into the JSON
  // unescaped, so they must not contain quotes or backslashes.
  static std::string Includes(const std::string& name, const std::string& templ) {
    return R"({"objects": [{"name": ")" + name + R"(", "template": ")" + templ + R"("}]})";
  }
  // Reads `text` as level.json; expects it to fail with `fragment` in an error and to leave nothing behind.
  void ExpectRefused(const std::string& text, const std::string& fragment) {
    // The count covers the whole engine, so objects of a template that loads well for the first
    // time during the read would count as left behind. A test that needs such a template loads it
    // beforehand.
    size_t before = ctx.engine().ObjectCount();
    auto r = ContentReader::ReadText(text, "level.json");
    EXPECT_FALSE(r.ok);
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    EXPECT_NE(all.find(fragment), std::string::npos) << "wanted '" << fragment << "' in:\n" << all;
    EXPECT_EQ(ctx.engine().ObjectCount(), before);
  }

  tether::testing::SceneTestContext ctx;
  fs::path previous_, root_;
};

TEST_F(HostileContentTest, TemplatesThatIncludeThemselvesAreReportedWithTheChain) {
  WriteTemplate("Self", Includes("Again", "Self"));
  WriteTemplate("A", Includes("ToB", "B"));
  // The way back to A sits on a child, so a check of root objects alone would miss this cycle.
  WriteTemplate("B", R"({"objects": [{"name": "Body", "children": [{"name": "Back", "template": "A"}]}]})");
  WriteTemplate("P", Includes("ToQ", "Q"));
  WriteTemplate("Q", Includes("ToR", "R"));
  // Leads back to Q and not to P, so P is only the way into the cycle.
  WriteTemplate("R", Includes("ToQ", "Q"));
  const struct {
    const char* entry;
    const char* chain;
  } cases[] = {
      {"Self", "a cycle of resources: resources/Self.json -> resources/Self.json"},
      {"A", "a cycle of resources: resources/A.json -> resources/B.json -> resources/A.json"},
      // A cycle that does not start at the first file names only the files in the cycle.
      {"P", "a cycle of resources: resources/Q.json -> resources/R.json -> resources/Q.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ExpectRefused(Includes("Top", c.entry), c.chain);
    // The error must name the place in the level that asked for the template as well as the files
    // in the cycle.
    ExpectRefused(Includes("Top", c.entry), "level.json: object 'Top', field 'template'");
    // Asked again (the failure is cached), the reason is still given.
    ExpectRefused(Includes("Again", c.entry), c.chain);
  }
  EXPECT_TRUE(Log::Contains("a cycle of resources", LogLevel::Error));

  // Data assets that refer to each other in a ring are the same fault.
  WriteTemplate("RingA", R"({"type": "Chain", "next": "RingB"})");
  WriteTemplate("RingB", R"({"type": "Chain", "next": "RingA"})");
  WriteTemplate("Line", R"({"type": "Chain", "next": "End"})");
  WriteTemplate("End", R"({"type": "Chain"})");
  Log::Clear();
  // The typed load reports failure as null; the chain of files is then found only in the log.
  EXPECT_EQ(Resources::LoadAsset<Chain>("RingA"), nullptr);
  EXPECT_TRUE(Log::Contains(
      "a cycle of resources: resources/RingA.json -> resources/RingB.json -> resources/RingA.json"))
      << (Log::Lines().empty() ? "" : Log::Lines().front().text);
  Chain* line = Resources::LoadAsset<Chain>("Line");
  ASSERT_NE(line, nullptr);
  // The reference and a direct load give the same pointer, so a referred asset is loaded once and
  // shared.
  EXPECT_EQ(line->next, Resources::LoadAsset<Chain>("End"));
}

TEST_F(HostileContentTest, SharedTemplatesAreNoCycleAndNestingHasALimit) {
  // One template used twice, by two others, is no cycle.
  WriteTemplate("Leaf", R"({"objects": [{"name": "Leaf", "components": [{"type": "Spring"}]}]})");
  // Both reaches Leaf three times, twice directly and once through Left. Only files still being
  // read may count towards a cycle; a check against all files ever read would refuse this.
  WriteTemplate("Left", Includes("L", "Leaf"));
  WriteTemplate("Both", R"({"objects": [{"name": "Both", "children": [
      {"template": "Leaf"}, {"template": "Left"}, {"template": "Leaf", "name": "Again"}]}]})");
  auto r = ContentReader::ReadText(Includes("Top", "Both"), "level.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  EXPECT_NE(r.roots.front()->transform().Find("Again"), nullptr);

  // A chain of distinct templates, each including the next: the limit is reached but not passed.
  const int limit = ContentReader::kMaxTemplateNesting;
  // Writes Chain1 up to Chain(limit), exactly as many files as allowed. The level text that
  // includes the first is not counted.
  for (int i = 1; i < limit; ++i)
    WriteTemplate("Chain" + std::to_string(i), Includes("C", "Chain" + std::to_string(i + 1)));
  WriteTemplate("Chain" + std::to_string(limit), R"({"objects": [{"name": "End"}]})");
  auto deepest = ContentReader::ReadText(Includes("Top", "Chain1"), "level.json");
  EXPECT_TRUE(deepest.ok) << (deepest.errors.empty() ? "" : deepest.errors.front());
  // The same chain with one file more, Long1 to Long(limit + 1), which must be refused.
  for (int i = 1; i <= limit; ++i)
    WriteTemplate("Long" + std::to_string(i), Includes("C", "Long" + std::to_string(i + 1)));
  WriteTemplate("Long" + std::to_string(limit + 1), R"({"objects": [{"name": "End"}]})");
  ExpectRefused(Includes("Top", "Long1"), "resources nest deeper than " + std::to_string(limit) + " files");
}

// Builds `depth` objects, one inside the other, the innermost with an empty list of children.
// Nested(2) gives {"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
std::string Nested(int depth) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST_F(HostileContentTest, NestingBeyondTheLimitIsRefusedWithoutExhaustingTheStack) {
  const int limit = ContentReader::kMaxObjectDepth;
  auto atLimit = ContentReader::ReadText(Nested(limit), "level.json");
  EXPECT_TRUE(atLimit.ok) << (atLimit.errors.empty() ? "" : atLimit.errors.front());
  // The path of the deepest object still allowed, with `limit` names. The error is charged to its
  // 'children' field, not to the object that is one level too deep.
  std::string path = "n";
  for (int i = 1; i < limit; ++i) path += "/n";
  ExpectRefused(Nested(limit + 1), "level.json: object '" + path +
                                       "', field 'children': objects nest deeper than " +
                                       std::to_string(limit) + " levels");
  // Far beyond what the stack could take if every level recursed.
  ExpectRefused(Nested(50000), "objects nest deeper than");
  // Deep nesting in a place where no object tree is read. The brackets balance, so the text is
  // valid JSON and must get through parsing to be refused for its type.
  ExpectRefused(R"({"object": )" + std::string(200000, '[') + std::string(200000, ']') + "}",
                "an object entry must be a JSON object");
}

// The two limits together: every template as deep as allowed, each including the next at its deepest
// object. The reader recurses through all of it at once, and so do cloning and destroying.
TEST_F(HostileContentTest, ContentAtBothLimitsAtOnceFitsTheStack) {
  const int depth = ContentReader::kMaxObjectDepth, files = ContentReader::kMaxTemplateNesting;
  for (int f = 1; f <= files; ++f) {
    std::string text = R"({"objects": [)";
    // Opens depth - 1 objects. The one added after the loop is the deepest that the limit allows,
    // and it includes the next file, or ends the chain in the last one.
    for (int i = 1; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += f < files ? R"({"name": "n", "template": "Deep)" + std::to_string(f + 1) + R"("})"
                      : R"({"name": "n"})";
    for (int i = 1; i < depth; ++i) text += "]}";
    WriteTemplate("Deep" + std::to_string(f), text + "]}");
  }
  auto r = ContentReader::ReadText(Includes("Top", "Deep1"), "level.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  int levels = 0;
  for (Transform* t = &r.roots.front()->transform(); t;
       t = t->Children().empty() ? nullptr : t->Children().front())
    ++levels;
  // The object that includes a template and the root of that template are one object, so each file
  // adds depth - 1 levels and the last adds its innermost object. With a depth of 3 and 2 files
  // that is 2 * 2 + 1 = 5.
  EXPECT_EQ(levels, files * (depth - 1) + 1);
  ctx.engine().DestroyImmediate(r.roots.front());
}

TEST_F(HostileContentTest, MalformedJsonIsReportedWithLineAndColumn) {
  // Lines and columns count from 1, and the column is that of the first character of the faulty
  // token: the 1 of 1e400, or the minus sign before the 400 nines. Text that breaks off is
  // reported one past its end, so the 13 characters of the fourth row give column 14.
  const struct {
    std::string text;
    const char* fragment;
  } cases[] = {
      {"{\"objects\": [\n  {\"name\": \"P\",\n   \"position\": [1e400, 0, 0]}]}",
       "level.json: line 3, column 17: malformed JSON: number overflow parsing '1e400'"},
      {"{\"objects\": [{\"components\": [{\"type\": \"Spring\", \"stiffness\": -" + std::string(400, '9') +
           "}]}]}",
       "level.json: line 1, column 62: malformed JSON: number overflow"},
      {"{\"objects\": [\n  {\"name\": \"P\",}\n]}",
       "level.json: line 2, column 16: malformed JSON: syntax error"},
      {"{\"objects\": [", "level.json: line 1, column 14: malformed JSON: syntax error"},
      {"{\"objects\": []}\n\n  x", "level.json: line 3, column 3: malformed JSON: syntax error"},
  };
  for (const auto& c : cases) ExpectRefused(c.text, c.fragment);
}

TEST_F(HostileContentTest, AKnownFieldOfTheWrongTypeIsAnError) {
  WriteTemplate("Rig", R"({"objects": [{"name": "Rig", "children": [
      {"name": "Body", "components": [{"type": "Spring"}]}]}]})");
  ASSERT_NE(Resources::Load("Rig"), nullptr);  // kept for the run: not counted as left behind below
  // An object whose name cannot be read still needs a name in the message: 'GameObject' by
  // default, under its parent's path if it has one, or the name of the template, here 'Rig'.
  const struct {
    const char* text;
    const char* fragment;
  } cases[] = {
      {R"({"objects": [{"name": 42}]})",
       "object 'GameObject', field 'name': expected a string, found a number"},
      {R"({"objects": [{"name": "Top", "children": [{"name": ["x"]}]}]})",
       "object 'Top/GameObject', field 'name': expected a string"},
      {R"({"objects": [{"template": "Rig", "name": null}]})", "field 'name': expected a string, found null"},
      {R"({"objects": [{"template": "Rig", "overrides": [{"path": 7, "type": "Spring", "stiffness": 3}]}]})",
       "object 'Rig', field 'overrides': an override \"path\" must be a string"},
  };
  for (const auto& c : cases) ExpectRefused(c.text, c.fragment);
  // The right types still read.
  auto r = ContentReader::ReadText(
      R"({"objects": [{"template": "Rig", "name": "R2", "overrides": [{"path": "Body", "type": "Spring", "stiffness": 3}]}]})",
      "level.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  // The override finds the child by its path below the root and replaces the default stiffness of
  // 1.
  EXPECT_FLOAT_EQ(r.roots.front()->transform().Find("Body")->gameObject().GetComponent<Spring>()->stiffness,
                  3);
}

}  // namespace
