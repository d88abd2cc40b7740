/*
 * Turns tag records into plain lists of texts and back, and lists the shared MP3 test files. Row i
 * of a record is the TagText with value i, so a list's positions follow row order. SharedMp3Files
 * walks the shared folder recursively, skipping the licence, notes and logs.
 */
#include "tests/tags/tag_test_support.h"

#include <algorithm>
#include <filesystem>

#include "tests/support/test_support.h"

namespace tagtest {

std::vector<std::string> Texts(const CTagTexts& record) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kTagTextCount; ++i) texts.push_back(record.Get(static_cast<TagText>(i)));
  return texts;
}

CTagProposal Proposal(const std::vector<std::string>& texts) {
  CTagProposal proposal;
  // Texts beyond the row count are dropped; when fewer are given, the rest keep the proposal's
  // starting values.
  for (std::size_t i = 0; i < texts.size() && i < kTagTextCount; ++i) proposal.Set(static_cast<TagText>(i), texts[i]);
  return proposal;
}

std::vector<std::string> SharedMp3Files() {
  std::vector<std::string> files;
  const std::string root = testing_support::SharedTestData("mp3");
  // An empty root means the shared folder is absent, so the list is empty.
  if (root.empty()) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto& path = entry.path();
    if (entry.is_regular_file() && path.filename() != "LICENSE" && path.extension() != ".md" &&
        path.extension() != ".log") {
      files.push_back(path.string());
    }
  }
  // Sorted so every run sees the files in the same order, whatever order the directory walk gives.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tagtest
