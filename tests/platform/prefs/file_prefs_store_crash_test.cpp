// Kills a process that keeps rewriting the store at random moments: whatever the moment, the file must
// hold one complete generation of the contents, never a mix, and never need setting aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "platform/core/log.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/memory_prefs_store.h"
#include "tests/platform/prefs/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Generation g of the contents. Consecutive generations differ in every value and in their key set,
// and the payload makes a write long enough for kills to land inside it.
void WriteGeneration(PrefsStore& s, int g) {
  PrefsStore::Batch batch(s);
  s.SetInt("generation", g);
  s.SetFloat("half", static_cast<float>(g) * 0.5f);
  s.SetString("payload", std::string(4 * 1024, static_cast<char>('a' + g % 26)) + std::to_string(g));
  s.DeleteKey(g % 2 ? "even" : "odd");
  s.SetInt(g % 2 ? "odd" : "even", g);
}

PrefsData Generation(int g) {
  MemoryPrefsStore m;
  WriteGeneration(m, g);
  return m.Data();
}

int CountTempFiles(const fs::path& folder) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("prefs.json.tmp-")) ++n;
  return n;
}

[[noreturn]] void RewriteForever(const fs::path& path, int readyFd) {
  FilePrefsStore s(path);
  int g = s.GetInt("generation");
  char ready = 1;
  if (::write(readyFd, &ready, 1) != 1) ::_exit(2);
  ::close(readyFd);
  for (;;) WriteGeneration(s, ++g);
}

TEST(FilePrefsStoreCrashTest, AKillAtAnyMomentLeavesTheOldOrTheNewContents) {
  constexpr int kRounds = 200;
  constexpr int kMaxDelayMicros = 12000;
  testing::TempFolder folder;
  const fs::path path = folder / "prefs.json";
  {
    FilePrefsStore s(path);
    WriteGeneration(s, 0);
  }
  std::mt19937 rng(1234567);
  std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);
  int lastGeneration = 0;
  int killsMidWrite = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      RewriteForever(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    char ready;
    ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1) << "the writer died before it started";
    ::close(pipeFds[0]);
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";

    if (CountTempFiles(folder.Path()) > 0) ++killsMidWrite;
    Log::Clear();
    FilePrefsStore s(path);
    ASSERT_TRUE(Log::Lines().empty()) << "round " << round << ": " << Log::Lines().front().text;
    ASSERT_FALSE(fs::exists(path.string() + ".damaged-1")) << "round " << round;
    const int g = s.GetInt("generation", -1);
    ASSERT_GE(g, lastGeneration) << "round " << round << " went back in time";
    ASSERT_TRUE(SamePrefsData(s.Data(), Generation(g)))
        << "round " << round << ": a mix around generation " << g;
    ASSERT_EQ(CountTempFiles(folder.Path()), 0) << "opening clears what a crash left";
    lastGeneration = g;
  }
  // Without both of these the loop proved nothing: kills must land between and inside writes.
  EXPECT_GT(lastGeneration, kRounds / 4);
  EXPECT_GT(killsMidWrite, kRounds / 20);
  std::printf("%d rounds reached generation %d; %d kills interrupted a write\n", kRounds, lastGeneration,
              killsMidWrite);
}

// Each round opens the store afresh (which cleans up after crashes) and saves, while another process does
// the same: no save may fail and no opening may find the file damaged.
int OpenAndSaveRepeatedly(const fs::path& path, int rounds, char tag) {
  int failures = 0;
  for (int i = 0; i < rounds; ++i) {
    Log::Clear();
    FilePrefsStore s(path);
    s.SetString(std::string("payload-") + tag, std::string(4 * 1024, tag) + std::to_string(i));
    if (!Log::Lines().empty() || s.HasUnsavedChanges()) {
      if (failures++ == 0)
        std::fprintf(stderr, "writer %c, round %d: %s\n", tag, i,
                     Log::Lines().empty() ? s.SaveError().c_str() : Log::Lines().front().text.c_str());
    }
  }
  return failures;
}

TEST(FilePrefsStoreSharingTest, TwoProcessesOnOneStoreNeverBreakEachOthersSaves) {
  constexpr int kRounds = 150;
  testing::TempFolder folder;
  const fs::path path = folder / "prefs.json";
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) ::_exit(std::min(OpenAndSaveRepeatedly(path, kRounds, c ? 'b' : 'a'), 100));
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves or damaged openings in one writer";
  }
  Log::Clear();
  FilePrefsStore s(path);
  EXPECT_TRUE(Log::Lines().empty());
  EXPECT_TRUE(s.HasKey("payload-a") || s.HasKey("payload-b"));
  EXPECT_EQ(CountTempFiles(folder.Path()), 0);
  EXPECT_FALSE(fs::exists(path.string() + ".damaged-1"));
}

TEST(FilePrefsStoreSharingTest, OnlyTemporaryFilesNoLiveProcessHoldsAreCleanedUp) {
  testing::TempFolder folder;
  const fs::path path = folder / "prefs.json";
  const fs::path inFlight = folder / "prefs.json.tmp-Ab12Cd";
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A writer caught between creating its temporary file and renaming it.
    int fd = ::open(inFlight.c_str(), O_RDWR | O_CREAT, 0600);
    char byte = 1;
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], &byte, 1) != 1) ::_exit(2);
    if (::read(release[0], &byte, 1) != 1) ::_exit(3);
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  { FilePrefsStore s(path); }
  EXPECT_TRUE(fs::exists(inFlight)) << "removed while its writer is alive";
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  { FilePrefsStore s(path); }
  EXPECT_FALSE(fs::exists(inFlight)) << "kept after its writer died";
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
}  // namespace platform
