// libFuzzer target for the gateway's mapping: whatever MusicBrainz sends (JSON or XML), the
// answer pages made from it must read back in the program's reader as exactly the albums
// that were written, with every track, ten a page.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/amazon_xml.h"
#include "server/gateway/albums.h"
#include "server/gateway/answer_page.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gateway::MbDocument doc;
  std::string error;
  if (!gateway::ReadMusicBrainzJson(bytes, doc, error)) gateway::ReadMusicBrainzXml(bytes, doc, error);
  const std::vector<gateway::Album> albums = gateway::MakeAlbums(doc.releases, doc.groups);
  const int pages = gateway::TotalPages(albums.size());
  CAmazonXml reader;
  for (int page = 1; page <= pages; ++page) {
    reader.Reset("fuzz");
    reader.LoadAnswer(gateway::AnswerPage(albums, "de", page, "127.0.0.1:8083"));
    Require(reader.LastAnswerWasXml());
    Require(reader.GetTotalPages() == pages);
    const CAlbumList* list = reader.GetAlbumList();
    Require(list != nullptr);
    // The reader puts a page's records at the head, last first.
    const size_t first = static_cast<size_t>(page - 1) * gateway::kAlbumsPerPage;
    const size_t count = std::min(albums.size() - first, static_cast<size_t>(gateway::kAlbumsPerPage));
    Require(list->size() == count);
    for (size_t i = 0; i < count; ++i) {
      const gateway::Album& written = albums[first + i];
      const CAlbum& read = *(*list)[count - 1 - i];
      Require(read.GetAsin() == written.asin && read.GetAsin().size() == 10);
      Require(read.GetTrackCount() == static_cast<int>(written.tracks.size()));
      Require(read.GetDetailsUrl() == "https://musicbrainz.org/release/" + written.releaseId);
    }
  }
  Require(pages > 0 || gateway::AnswerPage(albums, "", 1, "h") == gateway::NoMatchAnswer());
  return 0;
}
