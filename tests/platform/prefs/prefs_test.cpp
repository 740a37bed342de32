/*
 * Checks that the static Prefs calls go to whichever store is set, and to one process-wide memory
 * store when none is. That fallback store outlives a single test, so the fixture empties it after
 * each one and values cannot leak into the next.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include "platform/prefs/memory_prefs_store.h"

namespace platform {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Detach first: the store a test set may be a local that is already destroyed, and DeleteAll
    // has to reach the process-wide store.
    Prefs::SetStore(nullptr);
    Prefs::DeleteAll();
  }
};

TEST_F(PrefsTest, WithoutAStoreAProcessWideMemoryStoreIsUsed) {
  PrefsStore& fallback = Prefs::Store();
  EXPECT_NE(dynamic_cast<MemoryPrefsStore*>(&fallback), nullptr);
  Prefs::SetInt("currentLevel", 2);
  EXPECT_EQ(&Prefs::Store(), &fallback);
  EXPECT_EQ(fallback.GetInt("currentLevel"), 2);
}

TEST_F(PrefsTest, ForwardsEverythingToTheStoreSet) {
  Prefs::SetInt("fallback", 1);
  MemoryPrefsStore mine;
  Prefs::SetStore(&mine);
  EXPECT_EQ(&Prefs::Store(), &mine);
  // Setting a store copies nothing into it.
  EXPECT_FALSE(Prefs::HasKey("fallback"));

  Prefs::SetInt("Money", 5);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("name", "Ann");
  EXPECT_EQ(mine.GetInt("Money"), 5);
  EXPECT_EQ(Prefs::GetInt("Money"), 5);
  EXPECT_EQ(Prefs::GetInt("absent", 8), 8);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetFloat("absent", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("name"), "Ann");
  EXPECT_EQ(Prefs::GetString("absent", "x"), "x");
  EXPECT_TRUE(Prefs::HasKey("name"));
  Prefs::DeleteKey("name");
  EXPECT_FALSE(mine.HasKey("name"));
  EXPECT_TRUE(Prefs::Save());
  Prefs::DeleteAll();
  EXPECT_TRUE(mine.Data().empty());

  Prefs::SetStore(nullptr);
  EXPECT_EQ(Prefs::GetInt("fallback"), 1) << "the process-wide store kept its own values";
}

}  // namespace
}  // namespace platform
