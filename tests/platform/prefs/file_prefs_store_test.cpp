#include "platform/prefs/file_prefs_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "platform/prefs/prefs_text.h"
#include "tests/platform/prefs/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FilePrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }

  int LogLinesMentioning(const std::string& fragment) {
    int n = 0;
    for (const auto& line : Log::Lines())
      if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  static std::string AllLog() {
    std::string all;
    for (const auto& line : Log::Lines()) all += line.text + "\n";
    return all;
  }

  testing::TempFolder folder;
  fs::path path = folder / "prefs.json";
};

TEST_F(FilePrefsStoreTest, ValuesSurviveReopening) {
  {
    FilePrefsStore s(path);
    s.SetInt("currentLevel", 12);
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
  EXPECT_EQ(s.Data().size(), 4u);

  s.DeleteAll();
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

class DamagedFileTest : public FilePrefsStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

const std::string kHeader = R"({"format": "tether-prefs", "version": 1, "entries": )";
const std::string kGood = kHeader + R"([{"key": "Money", "int": 5}]})";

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
    EXPECT_EQ(LogLinesMentioning(path.string()), 1);
    EXPECT_TRUE(Log::Contains(GetParam().reason, LogLevel::Error)) << AllLog();
    EXPECT_TRUE(Log::Contains(aside.string()));
    s.SetInt("Money", 1);  // saving afterwards neither reports again nor touches the damaged copy
  }
  FilePrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("Money"), 1);
  EXPECT_EQ(LogLinesMentioning(path.string()), 1);
  EXPECT_EQ(testing::ReadFile(aside), GetParam().text);
  EXPECT_FALSE(fs::exists(path.string() + ".damaged-2"));
}

TEST_F(FilePrefsStoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
  testing::WriteFile(path, "first");
  testing::WriteFile(path.string() + ".damaged-2", "someone else's");
  { FilePrefsStore s(path); }
  testing::WriteFile(path, "second");
  { FilePrefsStore s(path); }
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-1"), "first");
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-2"), "someone else's");
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-3"), "second");
  EXPECT_EQ(LogLinesMentioning("is damaged"), 2);
}

TEST_F(FilePrefsStoreTest, AFolderInThePlaceOfTheFileIsSetAside) {
  fs::create_directory(path);
  testing::WriteFile(path / "inside", "kept");
  FilePrefsStore s(path);
  EXPECT_TRUE(Log::Contains("not a regular file", LogLevel::Error));
  s.SetInt("currentLevel", 2);
  EXPECT_EQ(FilePrefsStore(path).GetInt("currentLevel"), 2);
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-1/inside"), "kept");
}

TEST_F(FilePrefsStoreTest, ADamagedFileThatCannotBeMovedIsNeverSavedOver) {
  testing::WriteFile(path, "damaged");
  for (int n = 1; n <= 1000; ++n) testing::WriteFile(path.string() + ".damaged-" + std::to_string(n), "");
  FilePrefsStore s(path);
  EXPECT_TRUE(Log::Contains("could not be moved aside", LogLevel::Error));
  s.SetInt("Money", 3);
  s.SetInt("Money", 4);
  EXPECT_EQ(s.GetInt("Money"), 4) << "the game keeps running on the values in memory";
  EXPECT_TRUE(s.HasUnsavedChanges());
  EXPECT_EQ(testing::ReadFile(path), "damaged");
  EXPECT_EQ(LogLinesMentioning("Cannot save preferences"), 1);

  fs::remove(path.string() + ".damaged-7");  // room again: the next save moves it and writes
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(testing::ReadFile(path.string() + ".damaged-7"), "damaged");
  EXPECT_EQ(FilePrefsStore(path).GetInt("Money"), 4);
}

TEST_F(FilePrefsStoreTest, SaveFailuresAreReportedOnceAndRetried) {
  testing::WriteFile(folder / "blocker", "a file where a folder should be");
  const fs::path blocked = folder / "blocker" / "prefs.json";
  FilePrefsStore s(blocked);
  s.SetInt("currentLevel", 1);
  s.SetInt("currentLevel", 2);
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.HasUnsavedChanges());
  EXPECT_EQ(s.GetInt("currentLevel"), 2);
  EXPECT_EQ(LogLinesMentioning("Cannot save preferences to " + blocked.string()), 1);

  fs::remove(folder / "blocker");
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.HasUnsavedChanges());
  EXPECT_EQ(FilePrefsStore(blocked).GetInt("currentLevel"), 2);
}

TEST_F(FilePrefsStoreTest, TemporaryFilesLeftByACrashAreRemoved) {
  testing::WriteFile(folder / "prefs.json.tmp-Ab12Cd", "half a fi");
  testing::WriteFile(folder / "other.json.tmp-Ab12Cd", "not ours");
  { FilePrefsStore s(path); }
  EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(folder / "other.json.tmp-Ab12Cd"));
}

float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

TEST_F(FilePrefsStoreTest, FloatsReadBackBitIdentical) {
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
    float got = s.GetFloat("f" + std::to_string(i), 12345.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(values[i])) << "value " << i;
  }
}

TEST_F(FilePrefsStoreTest, AnyBytesInKeysAndStringsSurvive) {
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
    EXPECT_EQ(s.GetString("s" + std::to_string(i), "missing"), odd[i]) << "string " << i;
    EXPECT_EQ(s.GetInt(odd[i], -1), static_cast<int>(i)) << "key " << i;
  }
  // The file stays valid UTF-8 text whatever the store holds.
  EXPECT_TRUE(IsValidUtf8(testing::ReadFile(path)));
}

}  // namespace
}  // namespace platform
