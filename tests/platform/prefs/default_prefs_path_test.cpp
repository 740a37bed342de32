/*
 * Checks where the default preferences file goes by pointing XDG_DATA_HOME and HOME at a temporary
 * folder and comparing the returned path. The same call must also have created the parent folder.
 */
#include "platform/prefs/default_prefs_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/platform/prefs/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope of a test and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copies the old value before changing it, since the pointer from getenv may not stay valid
    // after setenv or unsetenv.
    if (const char* old = ::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPrefsPathTest, UsesTheDataHomeAndMakesTheFolder) {
  testing::TempFolder folder;
  EnvOverride xdg("XDG_DATA_HOME", (folder / "data").c_str());
  EXPECT_EQ(DefaultPrefsPath(), folder / "data" / "tether" / "prefs.json");
  EXPECT_TRUE(fs::is_directory(folder / "data" / "tether"));
}

TEST(DefaultPrefsPathTest, FallsBackToTheHomeFolder) {
  testing::TempFolder folder;
  EnvOverride home("HOME", folder.Path().c_str());
  // Unset, empty and relative values must all lead to the same fallback under HOME.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/ignored"}) {
    EnvOverride data("XDG_DATA_HOME", xdg);
    EXPECT_EQ(DefaultPrefsPath(), folder / ".local" / "share" / "tether" / "prefs.json")
        << (xdg ? xdg : "(unset)");
  }
  EXPECT_TRUE(fs::is_directory(folder / ".local" / "share" / "tether"));
}

}  // namespace
}  // namespace platform
