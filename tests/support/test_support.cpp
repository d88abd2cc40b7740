/*
 * Helpers for the tests: a lookup into the shared test data, a per-test temporary folder and a
 * working-directory change that each undo themselves in their destructors, whole-file byte reads
 * and writes, and a writer that fills a disk.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace testing_support {

std::string SharedTestData(const std::string& relative) {
  const fs::path p = fs::path(CORVANTIS_SHARED_DIR) / "testdata" / relative;
  std::error_code ec;
  return fs::exists(p, ec) ? p.string() : std::string();
}

TempDir::TempDir() {
  std::random_device rd;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "corvantis";
  // Tries a new random suffix whenever create_directories returns false, which it does when the
  // folder already exists, so no two tests share a folder.
  for (;;) {
    path_ = fs::temp_directory_path() / ("cvt-" + name + "-" + std::to_string(rd()));
    if (fs::create_directories(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ec);
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FillDisk(const std::string& path) {
  std::FILE* filler = std::fopen(path.c_str(), "wb");
  if (!filler) return;
  // With no buffer, each fwrite reaches the file and its failure shows at once. 4096-byte blocks
  // fill the disk quickly, and single bytes then take the space too small for another block.
  std::setvbuf(filler, nullptr, _IONBF, 0);
  const std::string block(4096, 'f');
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
  }
  while (std::fwrite("f", 1, 1, filler) == 1) {
  }
  std::fclose(filler);
}

}  // namespace testing_support
