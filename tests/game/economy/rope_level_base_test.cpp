/*
 * Checks buying and reading rope upgrades, whose level and wallet live in the stored preferences
 * rather than in RopeLevelBase. The first two tests run against in-memory preferences and a short
 * table, so a store has to be in place before the base is asked for anything. The last test uses a
 * real file: a forked child buys in a loop, the parent kills it after a varying delay, then
 * reopens the file and checks that money and level still add up.
 */
#include "game/economy/rope_level_base.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "tests/platform/prefs/temp_folder.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace game::economy {
namespace {

// A row holds a value and the price of moving on from it: with a stored level of 0 the first row's
// 100 is charged, with 1 the second row's 250. The top row's 0 is not charged, since there is no
// level above it.
void FillThreeLimitRows(RopeLevelBase& base) {
  base.limitLevels = {{1, 100}, {2, 250}, {3, 0}};
  base.lengthLevels = {{4.0f, 10}, {6.5f, 0}};
}

TEST(RopeLevelBase, BoostsTakeThePriceOrChangeNothing) {
  struct Case {
    const char* name;
    int storedLevel;
    int wallet;
    bool bought;
    int levelAfter;
    int walletAfter;
  };
  // A negative level is clamped before the purchase, so -3 with 150 pays the first row's 100 and
  // stores 1, not -2. A refused purchase writes nothing back, which is why the out-of-range 7
  // stays 7.
  const Case cases[] = {
      {"enough money", 0, 300, true, 1, 200},
      {"short of the price", 1, 200, false, 1, 200},
      {"exactly the price leaves nothing", 1, 250, true, 2, 0},
      {"top level, whatever the wallet", 2, 100000, false, 2, 100000},
      {"stored level past the table reads as the top", 7, 1000, false, 7, 1000},
      {"negative stored level reads as the first row", -3, 150, true, 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tether::testing::EngineFixture fx;
    tether::testing::ScopedMemoryPrefs prefs;
    RopeLevelBase base;
    FillThreeLimitRows(base);
    platform::Prefs::SetInt("Limit", c.storedLevel);
    platform::Prefs::SetInt("Money", c.wallet);
    tether::testing::TraceRecorder trace;
    EXPECT_EQ(base.BoostRopeLimit(), c.bought);
    EXPECT_EQ(platform::Prefs::GetInt("Limit"), c.levelAfter);
    EXPECT_EQ(platform::Prefs::GetInt("Money"), c.walletAfter);
    EXPECT_EQ(trace.Lines("RopeUpgraded"),
              c.bought ? std::vector<std::string>{"RopeUpgraded property=Limit level=" +
                                                  std::to_string(c.levelAfter)}
                       : std::vector<std::string>{});
  }
}

TEST(RopeLevelBase, ValuesReadTheRowAtTheStoredLevelClamped) {
  tether::testing::EngineFixture fx;
  tether::testing::ScopedMemoryPrefs prefs;
  RopeLevelBase base;
  FillThreeLimitRows(base);
  EXPECT_EQ(base.GetLimitByLevel(), 1);
  EXPECT_FLOAT_EQ(base.GetLengthByLevel(), 4.0f);
  platform::Prefs::SetInt("Length", 1);
  EXPECT_FLOAT_EQ(base.GetLengthByLevel(), 6.5f);
  platform::Prefs::SetInt("Limit", 99);
  EXPECT_EQ(base.GetLimitByLevel(), 3);
  platform::Prefs::SetInt("Limit", -1);
  EXPECT_EQ(base.GetLimitByLevel(), 1);
  // With no rows there is nothing to clamp to, so the value falls back to 0 and the purchase is
  // refused.
  RopeLevelBase empty;
  EXPECT_EQ(empty.GetLimitByLevel(), 0);
  EXPECT_FALSE(empty.BoostRopeLength());
}

// A process that buys upgrades for ever, resetting when the table runs out. Every row costs 1, so the
// wallet plus the level is the same after every purchase.
[[noreturn]] void BuyForever(const std::filesystem::path& path, int readyFd) {
  tether::testing::EngineFixture fx;
  platform::FilePrefsStore store(path);
  platform::Prefs::SetStore(&store);
  RopeLevelBase base;
  // Levels run from 0 to 49, so a wallet of 49 pays for exactly 49 purchases before the top row
  // refuses.
  for (int i = 0; i < 50; ++i) base.limitLevels.push_back({i, 1});
  char ready = 1;
  // The byte tells the parent that the store is open and buying is about to begin. _exit leaves
  // the forked child without running the exit handlers it inherited from the test process.
  if (::write(readyFd, &ready, 1) != 1) ::_exit(2);
  ::close(readyFd);
  for (;;) {
    if (!base.BoostRopeLimit()) {
      // At this point the level is 49 and the wallet 0. Written separately, a kill after the first
      // write could leave 0 and 0, breaking the sum of 49 without any purchase being at fault.
      platform::PrefsStore::Batch batch(store);
      store.SetInt("Limit", 0);
      store.SetInt("Money", 49);
    }
  }
}

TEST(RopeLevelBase, AKillDuringAPurchaseNeverTakesTheMoneyWithoutTheUpgrade) {
  platform::testing::TempFolder folder;
  const auto path = folder / "prefs.json";
  {
    platform::FilePrefsStore store(path);
    platform::PrefsStore::Batch batch(store);
    store.SetInt("Money", 49);
    store.SetInt("Limit", 0);
  }
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> delay(0, 8000);
  for (int round = 0; round < 60; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      BuyForever(path, fds[1]);
    }
    ::close(fds[1]);
    char ready;
    // Blocks until the child is ready. The parent has closed its own write end, so a child that
    // dies early makes read return 0 and the assertion fails instead of hanging.
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ::close(fds[0]);
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the file is reopened, so that nothing is still writing to it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    platform::FilePrefsStore store(path);
    // The -100 defaults make a missing key show up as a wrong sum instead of passing for a zero.
    EXPECT_EQ(store.GetInt("Money", -100) + store.GetInt("Limit", -100), 49) << "round " << round;
  }
}

}  // namespace
}  // namespace game::economy
