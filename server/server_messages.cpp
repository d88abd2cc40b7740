/*
 * Builds the addresses the program requests from its own server and reads the server's version
 * answer. The downloading itself is done elsewhere.
 */
#include "server/server_messages.h"

#include <cstdint>
#include <cstring>

#include "base/files.h"
#include "catalogue/album.h"
#include "catalogue/naming.h"

namespace {

constexpr std::uint64_t kPlaceholderBytes = 1000;

}  // namespace

std::string VersionRequestUrl(const std::string& serverBase) { return serverBase + "misc/version2"; }

std::string DownloadPageUrl(const std::string& serverBase) { return serverBase + "download.php"; }

// The file is read as a C string: a NUL byte ends the text.
bool NamesOtherRelease(const std::string& answer) {
  // The copy stops at the first NUL byte, so anything after it never counts.
  const std::string text(answer.c_str());
  // The length must equal that of kRelease, four characters, and the text must differ from it.
  return text.size() == std::strlen(kRelease) && text != kRelease;
}

bool HasPreviewPicture(const CAlbum& album) {
  std::uint64_t size = 0;
  // A missing file, or a size that cannot be read, counts as no picture.
  return files::FileSize(album.GetPictureFileName(), size) && size >= kPlaceholderBytes;
}

std::string PlayedTitleReportUrl(const std::string& serverBase, const CAlbum& album, bool preview) {
  return serverBase + "top20_add.php?title=" + EncodeQueryTerm(album.GetProductName()) +
         "&asin=" + EncodeQueryValue(album.GetAsin()) + "&artist=" + EncodeQueryTerm(album.GetArtist()) +
         "&preview=" + (preview ? "1" : "0");
}
