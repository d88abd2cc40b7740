#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A file of the shared test data ("mp3/id3lib/x.mp3"), or "" when the shared folder is
// absent. Callers skip with GTEST_SKIP() on "".
std::string SharedTestData(const std::string& relative);

// A fresh, empty folder for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs in the given folder for the life of the object, then goes back.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path previous_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Writes a file at the path until its disk is full.
void FillDisk(const std::string& path);

}  // namespace testing_support
