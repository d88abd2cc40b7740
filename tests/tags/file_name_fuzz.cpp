// libFuzzer target for the names guessed from a file's path and the name the rename gives it:
// the input is the user's file-name format, a line break, and the file's path. Whatever they
// hold, the guesses name no folder, and the new name is file-name safe, keeps ".mp3" and stays
// in the file's folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tags/file_name.h"
#include "tags/file_rename.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

bool NamesNoFolder(const std::string& text) { return text.find_first_of("\\/") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lineBreak = input.find('\n');
  const std::string format(input.substr(0, lineBreak));
  const std::string path(lineBreak == std::string_view::npos ? std::string_view() : input.substr(lineBreak + 1));

  const std::string artist = SplitFileName(path, true);
  const std::string title = SplitFileName(path, false);
  if (path.empty()) {
    Require(artist == "no!" && title == "no!");
  } else {
    Require(NamesNoFolder(artist) && NamesNoFolder(title));
    Require(artist.size() <= path.size() && title.size() <= path.size());
  }

  // As for a file whose tags lack both texts: the guesses are the proposal.
  const CTagTexts tags;
  CTagProposal proposal;
  proposal.Set(TagText::kArtist, artist);
  proposal.Set(TagText::kTitle, title);
  const std::string name = FormatFileName(format, tags, proposal);
  Require(name.find_first_of("/\\:*?\"<>|") == std::string::npos);
  Require(name.size() >= 4 && name.compare(name.size() - 4, 4, ".mp3") == 0);
  const std::string newPath = PathInSameFolder(path, name);
  const std::string folder = newPath.substr(0, newPath.size() - name.size());
  Require(path.compare(0, folder.size(), folder) == 0 && NamesNoFolder(path.substr(folder.size())));
  return 0;
}
