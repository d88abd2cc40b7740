/*
 * CAlbum's setters that clean or combine catalogue text, plus the cache path of a cover picture.
 * SetUsedPrice reads the price that SetOurPrice stored.
 */
#include "catalogue/album.h"

#include <algorithm>

#include "base/files.h"
#include "catalogue/naming.h"

namespace {

void DropByteC2(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), '\xC2'), text.end());
}

}  // namespace

void CAlbum::SetOurPrice(std::string text) {
  DropByteC2(text);
  m_strPrice = std::move(text);
}

void CAlbum::SetUsedPrice(std::string text) {
  DropByteC2(text);
  // For example, our price "$10" and used "$6" give "$6 Used, $10 New".
  m_strPrice = text + " Used, " + m_strPrice + " New";
}

void CAlbum::AddGenre(std::string text) {
  if (!m_strGenre.empty()) m_strGenre += ", ";
  m_strGenre += text;
}

std::string CAlbum::GetYear() const {
  // A date of four characters or fewer, such as "1969", is returned whole.
  return m_strReleaseDate.size() <= 4 ? m_strReleaseDate : m_strReleaseDate.substr(m_strReleaseDate.size() - 4);
}

// A negative index fails the first test before it is cast, so it never wraps to a large size_t.
std::string CAlbum::At(const std::vector<std::string>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

std::string CAlbum::PictureFileName(const char* suffix) const {
  // With no key the picture lies directly in the cache folder, as the answer pages of an
  // empty key do.
  std::string path = CacheFolder();
  path += files::kPathSeparator;
  if (!m_strArtistKey.empty()) {
    // Only the key's first character names the subfolder, so all keys sharing it share one folder.
    path += MakeFileNameSafe(m_strArtistKey.substr(0, 1));
    path += files::kPathSeparator;
  }
  return path + MakeDeviceNameSafe(MakeFileNameSafe(m_strAsin) + suffix + ".cv");
}
