// Persisted and shared value assets, and the two components that read them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"
#include "toolkit/values/p_values.h"
#include "toolkit/values/progress_through_so.h"
#include "toolkit/values/saved_p_value.h"
#include "toolkit/values/shared_value.h"
#include "toolkit/values/textbox_output.h"
#include "toolkit/values/values_types.h"

namespace toolkit::values {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A saved value with a text form of its own: "count@level".
struct Progress {
  int count = 0;
  int level = 0;
  bool operator==(const Progress&) const = default;
};
// The default is {1, 1} rather than the {0, 0} of a fresh Progress, so a test can tell a fall-back
// to the default from a value that was merely never filled in.
class SavedProgress : public SavedPValue<Progress> {
 public:
  Progress DefaultValue() const override { return {1, 1}; }
  std::string Serialize(const Progress& v) const override {
    return std::to_string(v.count) + "@" + std::to_string(v.level);
  }
  std::optional<Progress> Deserialize(const std::string& text) const override {
    Progress p;
    // The extra %c catches anything after the second number. "30@2" converts two items and is
    // accepted, "30@2x" converts three and is refused, and "30@" converts one and is refused.
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d@%d%c", &p.count, &p.level, &tail) != 2) return std::nullopt;
    return p;
  }
};

// One row per kind of value: how to make it, its default, two other values, and how a damaged store entry
// looks for it (null: the value is not in the store).
template <class A, class V>
struct Kind {
  using Asset = A;
  using Value = V;
};
// Damage stores text where an int is expected. The text spells First(), so an asset that parsed it
// would read 5 and fail the check for the default of 7.
struct IntKind : Kind<PInt, int> {
  static void Configure(PInt& a) { a.defaultValue = 7; }
  static int Default() { return 7; }
  static int First() { return 5; }
  static int Second() { return -2; }
  static void Damage(platform::PrefsStore& s) { s.SetString("key", "5"); }
};
// As with the int row, the damaged entry is text that spells First(): reading 1.25 instead of the
// default 0.5 would show that the wrong type had been accepted.
struct FloatKind : Kind<PFloat, float> {
  static void Configure(PFloat& a) { a.defaultValue = 0.5f; }
  static float Default() { return 0.5f; }
  static float First() { return 1.25f; }
  static float Second() { return -3.0f; }
  static void Damage(platform::PrefsStore& s) { s.SetString("key", "1.25"); }
};
// The mismatch runs the other way here: an int sits under the key from which text is read.
struct StringKind : Kind<PStr, std::string> {
  static void Configure(PStr& a) { a.defaultValue = "none"; }
  static std::string Default() { return "none"; }
  static std::string First() { return "alpha"; }
  static std::string Second() { return ""; }
  static void Damage(platform::PrefsStore& s) { s.SetInt("key", 3); }
};
// Configure is empty because the default comes from the DefaultValue override, not from a field.
// The damaged entry has the right store type, text, but "30@" lacks its second number, so it is
// Deserialize that turns it down.
struct SavedKind : Kind<SavedProgress, Progress> {
  static void Configure(SavedProgress&) {}
  static Progress Default() { return {1, 1}; }
  static Progress First() { return {30, 2}; }
  static Progress Second() { return {0, 0}; }
  static void Damage(platform::PrefsStore& s) { s.SetString("key", "30@"); }
};
struct SharedIntKind : Kind<SharedInt, int> {
  static void Configure(SharedInt& a) { a.defaultValue = 3; }
  static int Default() { return 3; }
  static int First() { return 4; }
  static int Second() { return 0; }
  // A null constant instead of a function marks the row as not kept in the store. kStored looks at
  // the type of this member, so a row without any Damage would not compile.
  static constexpr std::nullptr_t Damage = nullptr;
};
struct SharedFloatKind : Kind<SharedFloat, float> {
  static void Configure(SharedFloat& a) { a.defaultValue = 0.25f; }
  static float Default() { return 0.25f; }
  static float First() { return 1.0f; }
  static float Second() { return -0.0f; }
  static constexpr std::nullptr_t Damage = nullptr;
};

// Runs one row of the table. The members are built in the order prefs, asset, changes before the
// constructor body runs, so the asset is configured with the memory store already in place, and it
// is destroyed before that store.
template <class K>
class ValueTable : public ::testing::Test {
 protected:
  ValueTable() {
    // Only assets that have a prefsKey get one. The requires test lets the shared kinds, which
    // have no such field, use the same fixture.
    if constexpr (requires(typename K::Asset & a) { a.prefsKey; }) asset.prefsKey = "key";
    K::Configure(asset);
    // Subscribing after Configure means the count covers only what the test itself does.
    asset.OnValueChanged.Add([this] { ++changes; });
  }
  // decltype of the null constant is const std::nullptr_t, while for a static function it is a
  // function type, so this is true exactly for the rows with a real Damage function.
  static constexpr bool kStored = !std::is_same_v<decltype(K::Damage), const std::nullptr_t>;

  tether::testing::ScopedMemoryPrefs prefs;
  typename K::Asset asset;
  int changes = 0;
};

using Kinds = ::testing::Types<IntKind, FloatKind, StringKind, SavedKind, SharedIntKind, SharedFloatKind>;
TYPED_TEST_SUITE(ValueTable, Kinds);

// Every kind of value, one row each: an absent key, a set, the same value again, NaN (floats) and a damaged
// store entry (values kept in the store).
TYPED_TEST(ValueTable, AbsentSetSameNaNAndDamagedBehaveAlike) {
  using K = TypeParam;
  auto& asset = this->asset;
  int& changes = this->changes;
  {
    SCOPED_TRACE("absent");
    EXPECT_EQ(asset.Value(), K::Default());
    // Reading a default must not write it: the key is still absent after the read above.
    if constexpr (TestFixture::kStored) {
      EXPECT_FALSE(this->prefs.store.HasKey("key"));
    }
  }
  {
    SCOPED_TRACE("set, then the same value again");
    asset.Value(K::First());
    EXPECT_EQ(asset.Value(), K::First());
    EXPECT_EQ(changes, 1);
    asset.Value(K::First());
    EXPECT_EQ(changes, 1);
    asset.Value(K::Second());
    EXPECT_EQ(asset.Value(), K::Second());
    EXPECT_EQ(changes, 2);
    // The plain accessors neither compare nor raise.
    asset.SetValue(K::First());
    EXPECT_EQ(asset.GetValue(), K::First());
    EXPECT_EQ(changes, 2);
  }
  // NaN compares unequal to itself, so a plain comparison would raise on every set. The count
  // enters at 2, the first NaN makes it 3, the next two, one with the sign flipped, leave it
  // there, and 1.0 makes it 4.
  if constexpr (std::is_same_v<typename K::Value, float>) {
    SCOPED_TRACE("NaN set twice");
    asset.Value(kNaN);
    asset.Value(kNaN);
    asset.Value(-kNaN);
    EXPECT_TRUE(std::isnan(asset.Value()));
    EXPECT_EQ(changes, 3);
    asset.Value(1.0f);
    EXPECT_EQ(changes, 4);
  }
  if constexpr (TestFixture::kStored) {
    SCOPED_TRACE("damaged store entry");
    // The float rows arrive here with a count of 4 and the others with 2, so the count restarts to
    // make one expectation fit all.
    changes = 0;
    K::Damage(this->prefs.store);
    EXPECT_EQ(asset.Value(), K::Default());
    // The damaged entry reads as the default, so setting First() counts as a change and raises
    // once, even in the rows whose damaged text spells that same value. The set also replaces the
    // bad entry, as the read after it shows.
    asset.Value(K::First());
    EXPECT_EQ(asset.Value(), K::First());
    EXPECT_EQ(changes, 1);
  }
}

TEST(SavedPValueTest, ADamagedTextIsReportedOnceAndLeftInPlace) {
  tether::testing::ScopedMemoryPrefs prefs;
  // Clearing the log first keeps lines from earlier tests out of the count below.
  platform::Log::Clear();
  SavedProgress saved;
  saved.SetName("Values/Progress");
  saved.prefsKey = "progress";
  prefs.store.SetString("progress", "garbage");
  // Two reads of the same bad text must both give the default but leave a single warning. A line
  // counts only if it names both the asset and its key.
  EXPECT_EQ(saved.Value(), (Progress{1, 1}));
  EXPECT_EQ(saved.Value(), (Progress{1, 1}));
  int warnings = 0;
  for (const auto& line : platform::Log::Lines())
    if (line.text.find("'Values/Progress'") != std::string::npos &&
        line.text.find("'progress'") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(prefs.store.GetString("progress"), "garbage");
}

// Two stores opened one after the other on the same file stand for two runs of the game. The first
// is destroyed before the second opens, so the 5 has to pass through the file.
TEST(PIntTest, ASetValueIsReadInTheNextRun) {
  // The process ID in the folder name keeps test processes running side by side out of each
  // other's file, and removing the folder first clears what an aborted run may have left.
  const auto folder =
      std::filesystem::temp_directory_path() / ("tether-values-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto file = folder / "prefs.json";
  PInt coins;
  coins.prefsKey = "coins";
  coins.defaultValue = 2;
  {
    platform::FilePrefsStore store(file);
    platform::Prefs::SetStore(&store);
    EXPECT_EQ(coins.Value(), 2);
    coins.Value(5);
    // Prefs was given the address of a local store, so it has to be detached before the scope
    // ends, or it would be left pointing at a destroyed object.
    platform::Prefs::SetStore(nullptr);
  }
  {
    platform::FilePrefsStore store(file);
    platform::Prefs::SetStore(&store);
    EXPECT_EQ(coins.Value(), 5);
    coins.Reset();
    EXPECT_EQ(coins.Value(), 2);
    platform::Prefs::SetStore(nullptr);
  }
  std::filesystem::remove_all(folder);
}

TEST(SharedValueTest, AssetsOfOneKindShareNothingAndTheContainerIsMadeOnce) {
  SharedInt a;
  SharedInt b;
  a.defaultValue = 1;
  b.defaultValue = 1;
  // The address is taken before the set and compared after it: a set must change the contained
  // value in place, so that a reference obtained earlier still sees the new 9.
  auto* container = &a.ContainedValue();
  a.Value(9);
  EXPECT_EQ(&a.ContainedValue(), container);
  EXPECT_EQ(container->contained, 9);
  EXPECT_EQ(b.Value(), 1);
}

// Records what reaches OnChange, in order, so a test can check both the values and how often they
// came.
class RecordedProgress : public ProgressThroughSO {
 public:
  std::vector<float> seen;
  static void Reflect(platform::TypeBuilder<RecordedProgress>& t) { t.Base<ProgressThroughSO>(); }

 protected:
  void OnChange(float v) override { seen.push_back(v); }
};

// Puts two shared assets where scene JSON can name them by path and keeps raw pointers for the
// tests to drive. ctx is declared first, so the component types are registered before the
// constructor body adds the assets.
struct ValueComponentsTest : ::testing::Test {
  ValueComponentsTest() {
    // The local hides the member of the same name, hence this-> below. The raw pointer must be
    // taken before the move, which leaves the local empty.
    auto coins = std::make_unique<SharedInt>();
    coins->defaultValue = 3;
    this->coins = coins.get();
    platform::Resources::AddAsset("Values/Coins", std::move(coins));
    auto fill = std::make_unique<SharedFloat>();
    this->fill = fill.get();
    platform::Resources::AddAsset("Values/Fill", std::move(fill));
  }
  tether::testing::SceneTestContext ctx{
      {platform::RegisterUiTypes, RegisterTypes,
       [] { platform::TypeRegistry::Global().Add<RecordedProgress>("RecordedProgress"); }}};
  SharedInt* coins = nullptr;
  SharedFloat* fill = nullptr;
};

TEST_F(ValueComponentsTest, TextboxShowsTheValueFollowsChangesAndKeepsItsTextOnASilentReset) {
  platform::GameObject* label = ctx.Spawn(R"({"objects": [{"name": "Label",
      "components": [{"type": "RectTransform"}, {"type": "Text"},
                     {"type": "TextboxOutput", "box": "Label", "progress": "Values/Coins"}]}]})");
  ASSERT_NE(label, nullptr);
  auto* text = label->GetComponent<platform::Text>();
  // The text is filled in during the first step, so the default of 3 is visible only after it.
  ctx.Step();
  EXPECT_EQ(text->text, "3");
  coins->Value(-12);
  EXPECT_EQ(text->text, "-12");
  // Reset puts the value back to 3 without raising OnValueChanged, so the label keeps showing -12
  // until the next real set.
  coins->Reset();
  EXPECT_EQ(coins->Value(), 3);
  EXPECT_EQ(text->text, "-12");
  coins->Value(8);
  EXPECT_EQ(text->text, "8");

  // The component has to unsubscribe when it is destroyed; a handler left behind would be called
  // by the set below on an object that is gone.
  platform::Destroy(label);
  ctx.Step();
  EXPECT_EQ(coins->OnValueChanged.Count(), 0u);
  coins->Value(9);  // nobody left to tell
}

TEST_F(ValueComponentsTest, ProgressComponentReceivesEachNewValueUntilDestroyed) {
  platform::GameObject* host = ctx.Spawn(R"({"objects": [{"name": "Bar",
      "components": [{"type": "RecordedProgress", "progress": "Values/Fill"}]}]})");
  ASSERT_NE(host, nullptr);
  auto* bar = host->GetComponent<RecordedProgress>();
  fill->Value(0.5f);  // before its first frame: not subscribed yet
  ctx.Step();
  fill->Value(0.75f);
  fill->Value(0.75f);
  fill->Value(1.0f);
  // Of four sets only two are recorded: 0.5 came before the subscription, and the second 0.75 was
  // no change.
  EXPECT_EQ(bar->seen, (std::vector<float>{0.75f, 1.0f}));
  platform::Destroy(host);
  ctx.Step();
  EXPECT_EQ(fill->OnValueChanged.Count(), 0u);
}

// The concrete types read the fields their abstract bases declare.
TEST_F(ValueComponentsTest, ConcreteTypesInheritTheirBasesFields) {
  auto* info = platform::TypeRegistry::Global().Find("PInt");
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->FindField("prefsKey"), nullptr);
  EXPECT_NE(info->FindField("defaultValue"), nullptr);
  for (const char* name : {"PFloat", "PStr", "SharedInt", "SharedFloat"}) {
    auto* t = platform::TypeRegistry::Global().Find(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_NE(t->FindField("defaultValue"), nullptr) << name;
  }
}

}  // namespace
}  // namespace toolkit::values
