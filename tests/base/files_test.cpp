/*
 * Tests for files::ReplaceFileContents and files::ReadWholeFile. On success, replacing leaves the
 * new bytes in place and no file named path + ".tmp" behind. When a folder takes that name, the
 * call fails and the old file is left as it was. Reading fails for a folder and for a missing
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

TEST(Files, ReplaceFileContentsPutsTheNewBytesInPlaceAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("a.dat");
  WriteFileBytes(path, "old");
  // The length 9 keeps the embedded zero byte, so the test checks that the bytes are written whole
  // and not as C text.
  ASSERT_TRUE(files::ReplaceFileContents(path, std::string("new\0bytes", 9)));
  EXPECT_EQ(ReadFileBytes(path), std::string("new\0bytes", 9));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(Files, ReplaceFileContentsFailsWithoutTouchingTheOldFileWhenTheTemporaryCannotBeMade) {
  TempDir dir;
  const std::string path = dir.File("a.dat");
  WriteFileBytes(path, "old");
  std::filesystem::create_directory(path + ".tmp");  // blocks the temporary file
  EXPECT_FALSE(files::ReplaceFileContents(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST(Files, ReadWholeFileRefusesFoldersAndMissingFiles) {
  TempDir dir;
  std::string bytes;
  EXPECT_FALSE(files::ReadWholeFile(dir.path().string(), bytes));
  EXPECT_FALSE(files::ReadWholeFile(dir.File("missing"), bytes));
}

}  // namespace
