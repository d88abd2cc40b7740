#include "albums/album_results.h"

#include "catalogue/naming.h"

CAlbum* PickBestAlbum(const CAlbumList* albums, const std::function<bool(const std::string&)>& pictureCached) {
  if (!albums || albums->empty()) return nullptr;
  CAlbum* best = nullptr;
  int bestScore = -2;
  for (const auto& album : *albums) {
    const bool cached = pictureCached(album->GetPictureFileName());
    if (album->m_nScore > bestScore) {
      best = album.get();
      bestScore = album->m_nScore;
    } else if (album->m_nScore == bestScore && cached) {
      best = album.get();
    }
    if (album->m_nScore == 3 && cached) break;
  }
  return bestScore < 0 ? albums->front().get() : best;
}

std::vector<CAlbum*> AlbumsToAppend(const CAlbumList& albums, size_t shown, bool onlySearchedArtist,
                                    const std::string& searchedArtist) {
  std::vector<CAlbum*> out;
  if (albums.size() <= shown) return out;
  const std::string key = MakeArtistKey(searchedArtist);
  for (size_t i = 0; i < albums.size() - shown; ++i) {
    CAlbum* album = albums[i].get();
    if (onlySearchedArtist && MakeArtistKey(album->GetArtist()) != key) continue;
    out.push_back(album);
  }
  return out;
}
