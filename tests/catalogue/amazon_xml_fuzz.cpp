// libFuzzer target for the answer reader: any bytes must load without a crash, a sanitizer
// report or a hang, and give albums whose values end where the reader's rules say.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/amazon_xml.h"

namespace {

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CAmazonXml reader;
  reader.Reset("fuzz");
  reader.LoadAnswer(bytes);
  // Text that is not XML is answered from the retry budget; parse it anyway.
  if (reader.GetTotalPages() == -2) reader.Parse();

  const CAlbumList* albums = reader.GetAlbumList();
  if (!albums) return 0;
  // The entity replacements never make a record start, and neither does the conversion to the
  // portable code page: the mark is ASCII without '?', and a non-ASCII sequence only ever becomes
  // bytes above 127 or '?'. So the input's own bytes bound the count; converting them again here
  // took about 40% of each run.
  Require(albums->size() <= Count(bytes, "<Details url=\""));
  for (const auto& album : *albums) {
    Require(album->GetArtistKey() == "fuzz");
    std::string values = album->GetAsin() + album->GetProductName() + album->GetArtist() + album->GetReleaseDate() +
                         album->GetRating() + album->GetGenre();
    for (int i = 0; i < album->GetTrackCount(); ++i) values += album->GetTrack(i);
    for (int i = 0; i < album->GetReviewCount(); ++i) {
      values += album->GetReviewRating(i) + album->GetReviewSummary(i) + album->GetReviewComment(i);
    }
    Require(values.find('<') == std::string::npos);
    Require(album->GetDetailsUrl().find('"') == std::string::npos);
    Require(album->GetPrice().find('\xC2') == std::string::npos);
  }
  return 0;
}
