#include "albums/album_results.h"

#include "catalogue/naming.h"

CAlbum* PickBestAlbum(const CAlbumList* albums, const std::function<bool(const std::string&)>& pictureCached) {
  if (!albums || albums->empty()) return nullptr;
  CAlbum* best = nullptr;
  int bestScore = -2;
  for (const auto& album : *albums) {
    const int score = album->m_nScore;
    // An album that matched nothing never wins over the head, so its picture needs no look.
    if (score < 0) continue;
    int cached = -1;  // looked up once, and only when it decides something
    const auto isCached = [&] {
      if (cached < 0) cached = pictureCached(album->GetPictureFileName()) ? 1 : 0;
      return cached == 1;
    };
    if (score > bestScore) {
      best = album.get();
      bestScore = score;
    } else if (score == bestScore && isCached()) {
      best = album.get();
    }
    if (score == 3 && isCached()) break;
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
