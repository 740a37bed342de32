// Input files are read only when they are regular files of bounded size, and never block.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/file_read.h"

namespace {
namespace fs = std::filesystem;
using platform::FileReadStatus;

TEST(FileReadTest, ReadsOnlyRegularFilesOfBoundedSize) {
  const fs::path dir = fs::path(::testing::TempDir()) / "file_read_test";
  // Leftovers of an earlier run must go first: the symlink and the pipe cannot be created over
  // existing ones.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "ten.txt") << "0123456789";
  fs::create_symlink(dir / "ten.txt", dir / "link.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  struct Case {
    fs::path path;
    std::size_t max;
    FileReadStatus status;
    const char* reason;  // part of the reason
  };
  // A limit equal to the size passes, so 10 bytes fit a maximum of 10 and fail at 9. A symlink is
  // judged by what it points to, and a path that runs through a regular file counts as missing,
  // not as an error of its own.
  const Case cases[] = {
      {dir / "ten.txt", 10, FileReadStatus::Ok, ""},
      {dir / "link.txt", 10, FileReadStatus::Ok, ""},
      {dir / "ten.txt", 9, FileReadStatus::TooLarge, "larger than 9 bytes"},
      {dir / "none.txt", 10, FileReadStatus::Missing, "does not exist"},
      {dir / "ten.txt" / "below", 10, FileReadStatus::Missing, "does not exist"},
      {dir, 10, FileReadStatus::NotRegular, "directory"},
      {dir / "fifo", 10, FileReadStatus::NotRegular, "pipe"},  // would block forever if opened plainly
      {"/dev/zero", 10, FileReadStatus::NotRegular, "device"},
  };
  for (const Case& c : cases) {
    // The old content shows that a failed read empties the output instead of leaving it as it was.
    std::string out = "stale", reason;
    EXPECT_EQ(platform::ReadRegularFile(c.path, c.max, out, reason), c.status) << c.path;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
    EXPECT_EQ(out, c.status == FileReadStatus::Ok ? "0123456789" : "") << c.path;
  }
  fs::remove_all(dir);
}

}  // namespace
