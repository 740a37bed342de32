/*
 * Exercises the file-backed store through real files in a temporary folder: write-through,
 * batches, damaged files, paths that cannot be used, failed saves, links and exact round trips of
 * values. Most checks open a second store on the same path, because it sees what reached the file
 * and not what the first one holds in memory. Problems are observed through the process-wide log
 * and captured stderr, so the order of clearing, capturing and closing a store matters. Two
 * parameterized suites feed tables of damaged contents and unusable paths through one test body
 * each.
 */
#include "platform/prefs/file_prefs_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "platform/core/log.h"
#include "platform/prefs/prefs_text.h"
#include "tests/platform/prefs/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and an empty log. The log is shared by the whole process, so
// without the clearing in SetUp a problem reported in one test would fail a later one that expects
// no lines.
class FilePrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }

  // Counts lines and not occurrences: a line that holds the fragment twice still adds one.
  int LogLinesMentioning(const std::string& fragment) {
    int n = 0;
    for (const auto& line : Log::Lines())
      if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // Joins the log into one text for failure messages, so that a failed check shows what was logged
  // instead.
  static std::string AllLog() {
    std::string all;
    for (const auto& line : Log::Lines()) all += line.text + "\n";
    return all;
  }

  testing::TempFolder folder;
  // Built from folder, so it must stay declared after it: members are initialized in the order of
  // declaration.
  fs::path path = folder / "prefs.json";
};

TEST_F(FilePrefsStoreTest, ValuesSurviveReopening) {
  {
    FilePrefsStore s(path);
    s.SetInt("currentLevel", 12);
    // The smallest int is written as a difference because 2147483648 alone does not fit an int,
    // and the minus sign is applied only after the literal.
    s.SetInt("Money", -2147483647 - 1);
    s.SetFloat("volume", 0.8f);
    s.SetString("name", "Ann");
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
    // No Save(): every change is already written through.
  }
  FilePrefsStore s(path);
  EXPECT_EQ(s.GetInt("currentLevel"), 12);
  EXPECT_EQ(s.GetInt("Money"), -2147483647 - 1);
  EXPECT_EQ(s.GetFloat("volume"), 0.8f);
  EXPECT_EQ(s.GetString("name"), "Ann");
  EXPECT_FALSE(s.HasKey("gone"));
  // Four entries remain of the five set: currentLevel, Money, volume and name, with "gone"
  // deleted.
  EXPECT_EQ(s.Data().size(), 4u);

  s.DeleteAll();
  // The first store is still open here, so an empty second one shows that DeleteAll itself wrote
  // the file.
  EXPECT_TRUE(FilePrefsStore(path).Data().empty());
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(FilePrefsStoreTest, ABatchReachesTheFileOnlyWhenItEnds) {
  FilePrefsStore s(path);
  s.SetInt("levelStageIndex", 1);
  {
    PrefsStore::Batch batch(s);
    s.SetInt("currentLevel", 3);
    s.SetInt("levelStageIndex", 0);
    // A fresh store reads only the file. While the batch is open it must see the state from
    // before: no currentLevel, and levelStageIndex still 1 although it is already 0 in memory.
    EXPECT_FALSE(FilePrefsStore(path).HasKey("currentLevel"));
    EXPECT_EQ(FilePrefsStore(path).GetInt("levelStageIndex"), 1);
  }
  FilePrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("currentLevel"), 3);
  EXPECT_EQ(reopened.GetInt("levelStageIndex"), 0);
}

TEST_F(FilePrefsStoreTest, AMissingFileIsAFirstRunAndMissingFoldersAreMade) {
  fs::path deep = folder / "a" / "b" / "prefs.json";
  FilePrefsStore s(deep);
  EXPECT_TRUE(s.Data().empty());
  EXPECT_FALSE(fs::exists(deep)) << "opening alone writes nothing";
  // The first change creates both missing folders along with the file.
  s.SetInt("Tutor", 1);
  EXPECT_TRUE(fs::is_regular_file(deep));
  EXPECT_EQ(FilePrefsStore(deep).GetInt("Tutor"), 1);
  EXPECT_TRUE(Log::Lines().empty());
}

struct DamagedCase {
  const char* name;
  std::string text;
  const char* reason;  // part of the logged problem
};

// Joins the fixture's folder and log helpers with a parameter, so the test body below runs once
// for each DamagedCase.
class DamagedFileTest : public FilePrefsStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

// Stops right after "entries": so that a case adds just its list and the closing brace. It must
// stay above kGood, which is built from it during initialization in file order.
const std::string kHeader = R"({"format": "tether-prefs", "version": 1, "entries": )";
const std::string kGood = kHeader + R"([{"key": "Money", "int": 5}]})";

// Each reason is a fragment that the log must contain, so a case fails if the file is rejected for
// some other cause. Binary passes its length of 4 because its third byte is zero and would end a
// plain literal after two. IntTooLarge is one above the largest int, 2147483647, and FloatTooLarge
// exceeds the largest float, about 3.4e38. Entries are counted from 0, so RepeatedKey blames entry
// 1, the second use of "a". The names become parts of test names, where GoogleTest wants letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"Empty", "", "parse error"}, DamagedCase{"Garbage", "not json at all", "parse error"},
        DamagedCase{"Binary", std::string("\xff\xfe\x00\x01", 4), "parse error"},
        DamagedCase{"CutShort", kGood.substr(0, kGood.size() / 2), "parse error"},
        DamagedCase{"TrailingJunk", kGood + "}", "parse error"},
        DamagedCase{"TopLevelList", "[1, 2]", "top level"},
        DamagedCase{"OtherFormat", R"({"format": "x", "version": 1, "entries": []})", "format"},
        DamagedCase{"NewerVersion", R"({"format": "tether-prefs", "version": 2, "entries": []})", "version"},
        DamagedCase{"NoEntries", R"({"format": "tether-prefs", "version": 1})", "entries"},
        DamagedCase{"IntTooLarge", kHeader + R"([{"key": "Money", "int": 2147483648}]})",
                    "entry 0 (\"Money\")"},
        DamagedCase{"IntAsText", kHeader + R"([{"key": "Money", "int": "5"}]})", "\"int\""},
        DamagedCase{"IntWithFraction", kHeader + R"([{"key": "Money", "int": 5.5}]})", "\"int\""},
        DamagedCase{"FloatTooLarge", kHeader + R"([{"key": "v", "float": 1e39}]})", "\"float\""},
        DamagedCase{"BadFloatBits", kHeader + R"([{"key": "v", "floatBits": "7fc0"}]})", "\"floatBits\""},
        DamagedCase{"BadHex", kHeader + R"([{"key": "v", "stringHex": "zz"}]})", "\"stringHex\""},
        DamagedCase{"NoKey", kHeader + R"([{"int": 1}]})", "entry 0 has no \"key\""},
        DamagedCase{"NoValue", kHeader + R"([{"key": "a"}]})", "no value"},
        DamagedCase{"TwoValues", kHeader + R"([{"key": "a", "int": 1, "string": "1"}]})", "more than one"},
        DamagedCase{"UnknownField", kHeader + R"([{"key": "a", "int": 1, "bool": true}]})", "\"bool\""},
        DamagedCase{"RepeatedKey", kHeader + R"([{"key": "a", "int": 1}, {"key": "a", "int": 2}]})",
                    "entry 1 repeats the key \"a\""}),
    [](const auto& info) { return info.param.name; });

TEST_P(DamagedFileTest, IsSetAsideAndReportedOnceAndDefaultsAreUsed) {
  testing::WriteFile(path, GetParam().text);
  const fs::path aside = path.string() + ".damaged-1";
  {
    FilePrefsStore s(path);
    EXPECT_FALSE(s.HasKey("Money"));
    EXPECT_EQ(s.GetInt("Money", 9), 9);
    // The name of the set-aside copy begins with the store's path, so a line naming the copy
    // counts here too. A count of 1 together with the check for the copy's name below means that a
    // single line tells of both.
    EXPECT_EQ(LogLinesMentioning(path.string()), 1);
    EXPECT_TRUE(Log::Contains(GetParam().reason, LogLevel::Error)) << AllLog();
    EXPECT_TRUE(Log::Contains(aside.string()));
    s.SetInt("Money", 1);  // saving afterwards neither reports again nor touches the damaged copy
  }
  FilePrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("Money"), 1);
  // The log has not been cleared since the first opening, so a count still at 1 means that neither
  // the save nor the reopening mentioned the path again.
  EXPECT_EQ(LogLinesMentioning(path.string()), 1);
  // The copy must hold the damaged text byte for byte, so that its contents can still be recovered
  // by hand.
  EXPECT_EQ(testing::ReadFile(aside), GetParam().text);
  EXPECT_FALSE(fs::exists(path.string() + ".damaged-2"));
}

TEST_F(FilePrefsStoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
  testing::WriteFile(path, "first");
  // Occupies number 2 in advance. The first damaged file then takes 1, and the second finds 1 and
  // 2 in use and takes 3.
  testing::WriteFile(path.string() + ".damaged-2", "someone else's");
  { FilePrefsStore s(path); }
  testing::WriteFile(path, "second");
  { FilePrefsStore s(path); }
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-1"), "first");
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-2"), "someone else's");
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-3"), "second");
  EXPECT_EQ(LogLinesMentioning("is damaged"), 2);
}

// A path at which no preferences file can be read, with the means to set it up and to check it
// afterwards. The expected reason must turn up both when opening and when saving.
struct UnusableCase {
  const char* name;
  std::function<fs::path(const fs::path& folder)> make;  // puts the thing in place, returns the store path
  std::function<bool(const fs::path&)> unchanged;        // true while it is as it was made
  const char* reason;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. Without
// it the struct would be shown as raw bytes, since its std::function members cannot be printed.
void PrintTo(const UnusableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnusableFileTest : public FilePrefsStoreTest, public ::testing::WithParamInterface<UnusableCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFileTest,
    ::testing::Values(
        UnusableCase{"Folder",
                     [](const fs::path& f) {
                       fs::create_directory(f / "prefs.json");
                       // A file inside shows later that the folder was neither emptied nor
                       // replaced.
                       testing::WriteFile(f / "prefs.json" / "inside", "kept");
                       return f / "prefs.json";
                     },
                     [](const fs::path& p) { return testing::ReadFile(p / "inside") == "kept"; },
                     "not a regular file"},
        UnusableCase{"Pipe",
                     [](const fs::path& f) {
                       ::mkfifo((f / "prefs.json").c_str(), 0600);
                       // A plain blocking open of a pipe for reading waits until a writer appears,
                       // and there is none here. The store has to notice the file type without
                       // such a wait, or this case hangs.
                       return f / "prefs.json";
                     },
                     [](const fs::path& p) { return fs::is_fifo(p); }, "not a regular file"},
        UnusableCase{"Device", [](const fs::path&) { return fs::path("/dev/null"); },
                     [](const fs::path& p) { return fs::is_character_file(p); }, "not a regular file"},
        UnusableCase{
            "LinkToADevice",
            [](const fs::path& f) {
              // The link and its target are both checked afterwards: a save that renamed a new
              // file into place could replace either of them.
              fs::create_symlink("/dev/null", f / "prefs.json");
              return f / "prefs.json";
            },
            [](const fs::path& p) { return fs::is_symlink(p) && fs::is_character_file("/dev/null"); },
            "not a regular file"},
        UnusableCase{"LoopOfLinks",
                     [](const fs::path& f) {
                       // The two links name each other, prefs.json to b.json and back, so
                       // resolving the path never reaches a file. The expected reason is part of
                       // the system's message for too many levels of links.
                       fs::create_symlink("b.json", f / "prefs.json");
                       fs::create_symlink("prefs.json", f / "b.json");
                       return f / "prefs.json";
                     },
                     [](const fs::path& p) { return fs::is_symlink(p); }, "symbolic links"},
        UnusableCase{"Unreadable",
                     [](const fs::path& f) {
                       testing::WriteFile(f / "prefs.json", kGood);
                       // The contents are good and only the permissions stand in the way, so
                       // treating the file as damaged or missing would lose real values.
                       fs::permissions(f / "prefs.json", fs::perms::none);
                       return f / "prefs.json";
                     },
                     [](const fs::path& p) {
                       // Permissions have to come back before the contents can be compared. That
                       // makes this check change the file, so it must run after the store is
                       // closed.
                       fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
                       return testing::ReadFile(p) == kGood;
                     },
                     "Permission denied"}),
    [](const auto& info) { return info.param.name; });

TEST_P(UnusableFileTest, IsAnErrorThatTouchesNothing) {
  // Permission bits do not stop root, so the store would open the file normally and the expected
  // error would not come.
  if (std::string(GetParam().name) == "Unreadable" && ::geteuid() == 0) GTEST_SKIP() << "root reads anything";
  const fs::path at = GetParam().make(folder.Path());
  // What sits beside it under its name: set-aside copies, lock and temporary files would show here.
  auto beside = [&] {
    // Filtering by the file's own name matters for the Device case, whose parent folder is /dev:
    // only names starting with "null" are compared, not unrelated devices that may come and go.
    // The file itself is in the set as well, so its removal would show too.
    std::set<fs::path> found;
    for (const auto& e : fs::directory_iterator(at.parent_path()))
      if (e.path().filename().string().starts_with(at.filename().string())) found.insert(e.path());
    return found;
  };
  // Taken after the case is set up and before the store opens, so any difference later comes from
  // the store.
  const std::set<fs::path> before = beside();
  {
    FilePrefsStore s(at);
    EXPECT_NE(s.OpenError().find(GetParam().reason), std::string::npos) << s.OpenError();
    EXPECT_TRUE(Log::Contains(at.string(), LogLevel::Error)) << AllLog();
    ::testing::internal::CaptureStderr();
    // The change is written through at once, so stderr is already being captured here to catch the
    // report of that first failure.
    s.SetInt("Money", 5);
    EXPECT_EQ(s.GetInt("Money"), 5) << "the game goes on with the values in memory";
    EXPECT_FALSE(s.Save());
    EXPECT_NE(s.SaveError().find(GetParam().reason), std::string::npos) << s.SaveError();
    // Reading the output ends the first capture. Another one starts right after it and spans the
    // closing of the store, which still has unsaved changes and may print about them.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot save preferences"), std::string::npos);
    ::testing::internal::CaptureStderr();
  }
  ::testing::internal::GetCapturedStderr();
  // Compared only after the store is closed, so that a last attempt to save at that point is
  // covered as well.
  EXPECT_EQ(beside(), before) << "nothing renamed aside, no lock or temporary file beside it";
  EXPECT_TRUE(GetParam().unchanged(at));
}

TEST_F(FilePrefsStoreTest, ADamagedFileThatCannotBeMovedIsNeverSavedOver) {
  testing::WriteFile(path, "damaged");
  // Uses up the numbers 1 to 1000, which leaves the store no name to move the damaged file to.
  for (int n = 1; n <= 1000; ++n) testing::WriteFile(path.string() + ".damaged-" + std::to_string(n), "");
  FilePrefsStore s(path);
  EXPECT_TRUE(Log::Contains("could not be moved aside", LogLevel::Error));
  s.SetInt("Money", 3);
  s.SetInt("Money", 4);
  EXPECT_EQ(s.GetInt("Money"), 4) << "the game keeps running on the values in memory";
  EXPECT_TRUE(s.HasUnsavedChanges());
  EXPECT_EQ(testing::ReadFile(path), "damaged");
  // Both changes failed to save, yet the failure is reported once and not for each attempt.
  EXPECT_EQ(LogLinesMentioning("Cannot save preferences"), 1);

  fs::remove(path.string() + ".damaged-7");  // room again: the next save moves it and writes
  EXPECT_TRUE(s.Save());
  // Number 7 is the only free one, so the damaged text must land there before the new file is
  // written.
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-7"), "damaged");
  EXPECT_EQ(FilePrefsStore(path).GetInt("Money"), 4);
}

TEST_F(FilePrefsStoreTest, SaveFailuresAreReportedOnceAndRetried) {
  // A regular file where the parent folder should be makes every save fail, even for root, which
  // permission bits would not do.
  testing::WriteFile(folder / "blocker", "a file where a folder should be");
  const fs::path blocked = folder / "blocker" / "prefs.json";
  FilePrefsStore s(blocked);
  s.SetInt("currentLevel", 1);
  s.SetInt("currentLevel", 2);
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.HasUnsavedChanges());
  EXPECT_EQ(s.GetInt("currentLevel"), 2);
  // Three attempts have failed by now, two from SetInt and one from Save, with a single line in
  // the log.
  EXPECT_EQ(LogLinesMentioning("Cannot save preferences to " + blocked.string()), 1);

  fs::remove(folder / "blocker");
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.HasUnsavedChanges());
  // The retry writes the current contents, so the file holds 2, the latest value, though neither
  // change was saved when it was made.
  EXPECT_EQ(FilePrefsStore(blocked).GetInt("currentLevel"), 2);
}

TEST_F(FilePrefsStoreTest, AFailedSaveIsReportedOnStderrAndTriedAgainUpToTheEnd) {
  testing::WriteFile(folder / "blocker", "a file where a folder should be");
  const fs::path blocked = folder / "blocker" / "prefs.json";
  {
    FilePrefsStore s(blocked);
    ::testing::internal::CaptureStderr();
    s.SetInt("currentLevel", 1);
    s.SetInt("currentLevel", 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot save preferences to " + blocked.string()), std::string::npos) << err;
    // Searches again from one character past the first hit, so finding nothing means that the
    // message was printed once.
    EXPECT_EQ(err.find("Cannot save", err.find("Cannot save") + 1), std::string::npos) << "once: " << err;
    EXPECT_NE(s.SaveError().find("not a folder"), std::string::npos) << s.SaveError();

    // No explicit Save follows: closing the store at the end of this scope has to make the last
    // attempt, and the capture started here stays open across it.
    fs::remove(folder / "blocker");  // room again: the save at the end gets through
    ::testing::internal::CaptureStderr();
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Saved preferences"), std::string::npos);
  EXPECT_EQ(FilePrefsStore(blocked).GetInt("currentLevel"), 2);

  // The same again, except that this blocker stays in place. The last save fails too, and closing
  // the store must say so on stderr.
  testing::WriteFile(folder / "blocker2", "");
  const fs::path never = folder / "blocker2" / "prefs.json";
  ::testing::internal::CaptureStderr();
  {
    FilePrefsStore s(never);
    s.SetInt("Money", 7);
    EXPECT_FALSE(s.SaveError().empty());
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("at exit"), std::string::npos);
}

TEST_F(FilePrefsStoreTest, SavesGoThroughLinksAndKeepTheMode) {
  fs::create_directory(folder / "real");
  const fs::path target = folder / "real" / "target.json";
  testing::WriteFile(target, kGood);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The path leads to middle.json and from there to real/target.json. A relative link is resolved
  // from the folder that holds the link, not from the working directory.
  fs::create_symlink("real/target.json", folder / "middle.json");  // relative, and a chain of two
  fs::create_symlink(folder / "middle.json", path);
  {
    FilePrefsStore s(path);
    EXPECT_EQ(s.GetInt("Money"), 5);
    s.SetInt("Money", 6);
  }
  // A save that renamed its new file onto the given path would turn the link into a regular file
  // and leave the target with the old value.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(fs::is_symlink(folder / "middle.json"));
  EXPECT_EQ(FilePrefsStore(target).GetInt("Money"), 6);
  // The mode is 0640. A save that puts a newly created file in place must carry the mode over, or
  // the group would lose its access.
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A link to a file not made yet: the first save makes the file it names.
  const fs::path dangling = folder / "dangling.json";
  fs::create_symlink("real/later.json", dangling);
  // The temporary store lives until the end of this statement, and the change is written through
  // within it.
  FilePrefsStore(dangling).SetInt("Tutor", 1);
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(FilePrefsStore(folder / "real" / "later.json").GetInt("Tutor"), 1);
  EXPECT_TRUE(Log::Lines().empty()) << AllLog();
}

TEST_F(FilePrefsStoreTest, TemporaryFilesLeftByACrashAreRemoved) {
  testing::WriteFile(folder / "prefs.json.tmp-Ab12Cd", "half a fi");
  // Has the same suffix but the name of another store's file, so the cleanup must match the whole
  // prefix and not just the ".tmp-" part.
  testing::WriteFile(folder / "other.json.tmp-Ab12Cd", "not ours");
  { FilePrefsStore s(path); }
  EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(folder / "other.json.tmp-Ab12Cd"));
}

// Builds floats from exact bit patterns, for values such as NaN payloads that have no literal.
float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

TEST_F(FilePrefsStoreTest, FloatsReadBackBitIdentical) {
  // The values sit where text formats tend to lose something: fractions without a finite binary
  // form, the sign of zero, the smallest and largest magnitudes, infinities and NaNs. 16777217 is
  // 2^24 + 1, which a float cannot hold, so the stored value is 16777216.
  const float values[] = {0.1f,
                          1.0f / 3.0f,
                          -0.0f,
                          0.0f,
                          3.14159265f,
                          16777217.0f,
                          std::numeric_limits<float>::denorm_min(),
                          FLT_MIN,
                          FLT_MAX,
                          -FLT_MAX,
                          FromBits(0x3f800001),  // the float just above 1
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          FromBits(0xffc12345),   // negative NaN with a payload
                          FromBits(0x7f800001)};  // signalling NaN
  {
    FilePrefsStore s(path);
    PrefsStore::Batch batch(s);
    for (size_t i = 0; i < std::size(values); ++i) s.SetFloat("f" + std::to_string(i), values[i]);
  }
  FilePrefsStore s(path);
  for (size_t i = 0; i < std::size(values); ++i) {
    // The default is not among the values, so a missing entry cannot pass as a correct one.
    float got = s.GetFloat("f" + std::to_string(i), 12345.0f);
    // Compares bits, because a NaN is unequal to itself and -0.0 equals 0.0, so comparing numbers
    // would fail on the first and miss a lost sign on the second.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(values[i])) << "value " << i;
  }
}

TEST_F(FilePrefsStoreTest, AnyBytesInKeysAndStringsSurvive) {
  // Each string is used both as a value and as a key, the empty one included. The one with a zero
  // byte passes its length, 3 + 1 + 6 = 10, since a plain literal would end after "nul".
  const std::string odd[] = {
      "",
      "\"quoted\" and \\backslashed\\",
      "line one\nline two\r\n\ttabbed",
      std::string("nul\0inside", 10),
      "\x01\x1f\x7f control",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae",  // valid UTF-8
      "\xff lone byte",
      "cut \xe2\x82",            // sequence cut short
      "\xc0\xaf overlong",       // overlong '/'
      "\xed\xa0\x80 surrogate",  // UTF-16 surrogate
      "\xf4\x90\x80\x80 past U+10FFFF",
      "}]\", \"entries\": [",  // looks like the file's own syntax
      std::string(100000, 'x'),
  };
  {
    FilePrefsStore s(path);
    PrefsStore::Batch batch(s);
    for (size_t i = 0; i < std::size(odd); ++i) {
      s.SetString("s" + std::to_string(i), odd[i]);
      s.SetInt(odd[i], static_cast<int>(i));  // the same bytes as keys
    }
  }
  FilePrefsStore s(path);
  EXPECT_TRUE(Log::Lines().empty()) << AllLog();
  for (size_t i = 0; i < std::size(odd); ++i) {
    // The default "missing" tells a lost entry from string 0, which is empty.
    EXPECT_EQ(s.GetString("s" + std::to_string(i), "missing"), odd[i]) << "string " << i;
    EXPECT_EQ(s.GetInt(odd[i], -1), static_cast<int>(i)) << "key " << i;
  }
  // The file stays valid UTF-8 text whatever the store holds.
  EXPECT_TRUE(IsValidUtf8(testing::ReadFile(path)));
}

}  // namespace
}  // namespace platform
