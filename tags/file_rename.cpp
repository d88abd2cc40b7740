/*
 * Builds a file's new name by putting its tag texts into the user's format, and checks that name
 * and its full path against the file system's limits before a rename.
 */
#include "tags/file_rename.h"

#include "catalogue/naming.h"
#include "tags/file_ops.h"

namespace {

// Every occurrence, left to right; the inserted value is not searched again by this step.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
  // The next search starts after the inserted value, so a value that holds the token is not
  // replaced again. "NUM" replaced by "NUM 1" gives "NUM 1", once.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
}

}  // namespace

std::string FormatFileName(const std::string& format, const CTagTexts& tags, const CTagTexts& proposal) {
  struct Token {
    const char* word;
    TagText field;
  };
  static constexpr Token kTokens[] = {{"NUM", TagText::kTrackNumber},
                                      {"TITLE", TagText::kTitle},
                                      {"ARTIST", TagText::kArtist},
                                      {"ALBUM", TagText::kAlbum}};
  std::string name = format;
  for (const Token& token : kTokens) {
    const std::string& tagged = tags.Get(token.field);
    ReplaceAll(name, token.word, tagged.empty() ? proposal.Get(token.field) : tagged);
  }
  return MakeFileNameSafe(name + ".mp3");
}

std::string PathInSameFolder(const std::string& path, const std::string& name) {
  const std::size_t separator = path.find_last_of("\\/");
  // A path with no separator gives the bare name.
  return (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)) + name;
}

bool IsUsableFileName(const std::string& path, const std::string& name) {
  // A device name here is one that MakeDeviceNameSafe would change.
  return MakeDeviceNameSafe(name) == name && name.size() <= tagfiles::MaxNameLength() &&
         path.size() <= tagfiles::MaxPathLength();
}
