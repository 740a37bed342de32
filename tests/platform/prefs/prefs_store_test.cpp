// Behaviour every store shares, run against the in-memory store and the file store.
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/memory_prefs_store.h"
#include "tests/platform/prefs/temp_folder.h"

namespace platform {
namespace {

// The makers share one Make() signature, which is what lets the fixture below treat both kinds of
// store alike.
struct MemoryStoreMaker {
  std::unique_ptr<PrefsStore> Make() { return std::make_unique<MemoryPrefsStore>(); }
};

// Owns the folder as well, so the file's location lasts as long as the maker does.
struct FileStoreMaker {
  testing::TempFolder folder;
  std::unique_ptr<PrefsStore> Make() { return std::make_unique<FilePrefsStore>(folder / "prefs.json"); }
};

template <typename Maker>
class PrefsStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before store: the store is made from it, and members are destroyed in
  // reverse order, so the store closes while its folder still exists.
  Maker maker;
  std::unique_ptr<PrefsStore> store = maker.Make();
};

using StoreMakers = ::testing::Types<MemoryStoreMaker, FileStoreMaker>;
// Runs each typed test below once with every maker in the list, so a new kind of store needs only
// a maker and an entry there.
TYPED_TEST_SUITE(PrefsStoreTest, StoreMakers);

TYPED_TEST(PrefsStoreTest, AbsentKeysGiveTheDefault) {
  // The fixture is a template base here, so its members are found only through this->.
  PrefsStore& s = *this->store;
  EXPECT_EQ(s.GetInt("currentLevel"), 0);
  EXPECT_EQ(s.GetFloat("volume"), 0.0f);
  EXPECT_EQ(s.GetString("name"), "");
  EXPECT_EQ(s.GetInt("currentLevel", 7), 7);
  EXPECT_EQ(s.GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(s.GetString("name", "anon"), "anon");
  EXPECT_FALSE(s.HasKey("currentLevel"));
}

TYPED_TEST(PrefsStoreTest, EachTypeReadsBackAndOtherTypesGiveTheDefault) {
  PrefsStore& s = *this->store;
  s.SetInt("i", -42);
  s.SetFloat("f", 2.5f);
  s.SetString("s", "text");

  EXPECT_EQ(s.GetInt("i", 9), -42);
  // Values are not converted between types: reading the int -42 as a float gives the default, not
  // -42.0.
  EXPECT_EQ(s.GetFloat("i", 9.0f), 9.0f);
  EXPECT_EQ(s.GetString("i", "d"), "d");

  EXPECT_EQ(s.GetFloat("f", 9.0f), 2.5f);
  EXPECT_EQ(s.GetInt("f", 9), 9);
  EXPECT_EQ(s.GetString("f", "d"), "d");

  EXPECT_EQ(s.GetString("s", "d"), "text");
  EXPECT_EQ(s.GetInt("s", 9), 9);
  EXPECT_EQ(s.GetFloat("s", 9.0f), 9.0f);
}

TYPED_TEST(PrefsStoreTest, SettingAnotherTypeReplacesTheValue) {
  PrefsStore& s = *this->store;
  s.SetInt("k", 5);
  s.SetString("k", "five");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetString("k"), "five");
  s.SetFloat("k", 5.0f);
  EXPECT_EQ(s.GetString("k", "gone"), "gone");
  EXPECT_EQ(s.GetFloat("k"), 5.0f);
  // Three sets under one key leave one entry, so types do not have separate key spaces.
  EXPECT_EQ(s.Data().size(), 1u);
}

TYPED_TEST(PrefsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  PrefsStore& s = *this->store;
  s.SetInt("Money", 100);
  s.SetInt("Limit", 2);
  s.SetString("Length", "");  // an empty string is still a value
  EXPECT_TRUE(s.HasKey("Money"));
  EXPECT_TRUE(s.HasKey("Length"));
  EXPECT_FALSE(s.HasKey("money"));  // keys are case-sensitive

  s.DeleteKey("Money");
  s.DeleteKey("absent");
  EXPECT_FALSE(s.HasKey("Money"));
  EXPECT_EQ(s.GetInt("Money", 3), 3);
  EXPECT_TRUE(s.HasKey("Limit"));

  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("Limit"));
  EXPECT_FALSE(s.HasKey("Length"));
  EXPECT_TRUE(s.Data().empty());
  s.SetInt("Limit", 1);  // still usable afterwards
  EXPECT_EQ(s.GetInt("Limit"), 1);
}

TYPED_TEST(PrefsStoreTest, ChangesAreSavedAtOnceUnlessBatched) {
  PrefsStore& s = *this->store;
  s.SetInt("a", 1);
  EXPECT_FALSE(s.HasUnsavedChanges());
  {
    PrefsStore::Batch outer(s);
    s.SetInt("a", 2);
    {
      PrefsStore::Batch inner(s);
      s.SetFloat("b", 1.0f);
    }
    EXPECT_TRUE(s.HasUnsavedChanges()) << "an inner batch must not save for the outer one";
    // Deleting counts as a change like setting does, and it too waits for the outer batch to end.
    s.DeleteKey("a");
  }
  EXPECT_FALSE(s.HasUnsavedChanges());
  EXPECT_TRUE(s.AutoSave());

  s.SetAutoSave(false);
  s.SetString("c", "x");
  EXPECT_TRUE(s.HasUnsavedChanges());
  // Save works with automatic saving off, and it clears the pending state.
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.HasUnsavedChanges());
  s.SetString("c", "y");
  s.SetAutoSave(true);  // turning it back on saves what is pending
  EXPECT_FALSE(s.HasUnsavedChanges());
}

// The in-memory store counts its writes, which shows what batching buys.
TEST(MemoryPrefsStoreTest, WritesOncePerChangeOrOncePerBatch) {
  MemoryPrefsStore s;
  s.SetInt("a", 1);
  s.SetInt("b", 2);
  EXPECT_EQ(s.SaveCount(), 2);

  s.SetInt("a", 1);  // unchanged values, absent keys and an empty store cost nothing
  s.DeleteKey("absent");
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.SaveCount(), 2);

  {
    // Three sets and one deletion end in a single write, which takes the count from 2 to 3.
    PrefsStore::Batch batch(s);
    s.SetInt("a", 10);
    s.SetFloat("c", 1.0f);
    s.SetString("d", "x");
    s.DeleteKey("b");
  }
  EXPECT_EQ(s.SaveCount(), 3);
  {
    PrefsStore::Batch batch(s);  // a batch with no change does not write
  }
  EXPECT_EQ(s.SaveCount(), 3);

  // The first call removes entries and writes, from 3 to 4. The second finds the store empty and
  // writes nothing.
  s.DeleteAll();
  s.DeleteAll();
  EXPECT_EQ(s.SaveCount(), 4);
}

TEST(MemoryPrefsStoreTest, FloatChangesAreSeenBitByBit) {
  MemoryPrefsStore s;
  s.SetFloat("f", 0.0f);
  s.SetFloat("f", -0.0f);  // equal as numbers, but a different value to store
  EXPECT_TRUE(std::signbit(s.GetFloat("f")));
  // One write for 0.0 and one for -0.0. Comparing them as numbers would have skipped the second
  // and kept the wrong sign.
  EXPECT_EQ(s.SaveCount(), 2);
  s.SetFloat("n", std::numeric_limits<float>::quiet_NaN());
  // A NaN never equals itself, so a numeric comparison would see a change here and raise the count
  // to 4 instead of 3.
  s.SetFloat("n", std::numeric_limits<float>::quiet_NaN());  // the same NaN is no change
  EXPECT_EQ(s.SaveCount(), 3);
}

TEST(MemoryPrefsStoreTest, StartsFromGivenContents) {
  // Contents handed to the constructor count as already saved, so they leave nothing pending and
  // cause no write.
  MemoryPrefsStore s(PrefsData{{"currentLevel", 4}, {"name", std::string("Ann")}});
  EXPECT_EQ(s.GetInt("currentLevel"), 4);
  EXPECT_EQ(s.GetString("name"), "Ann");
  EXPECT_FALSE(s.HasUnsavedChanges());
  EXPECT_EQ(s.SaveCount(), 0);
}

}  // namespace
}  // namespace platform
