// libFuzzer target for the tag reader: any file's bytes go through the id3lib adapter as a
// linked file's do (the library's parsing of both tag versions, the texts of the ten rows, the
// genre list, the header check that guards writes). No crash, sanitizer report or allocation
// beyond the input; every text fits the program's buffer, and a genre read as a number is a
// name from the list.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "tags/genres.h"
#include "tags/id3_tag.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CId3Tag tag;
  tag.Read(bytes);
  for (std::size_t i = 0; i < kTagTextCount; ++i) {
    Require(tag.GetText(static_cast<TagText>(i)).size() <= kMaxTextLength);
  }
  const std::string genre = tag.GetText(TagText::kGenre);
  const std::string decoded = DecodeGenre(genre);
  if (genre.empty() || genre.front() != '(') {
    Require(decoded == genre);
  } else {
    bool listed = decoded == kUnknownGenre;
    for (int number = 0; number < kGenreCount && !listed; ++number) listed = decoded == GenreName(number);
    Require(listed);
  }
  // The check that decides whether the file may be written reads the same bytes.
  std::istringstream file{std::string(bytes), std::ios::binary};
  CheckTagHeader(file);
  return 0;
}
