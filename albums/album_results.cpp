/*
 * Scores a search's albums against the playing track, picks the best of them, and lists which
 * albums a newly arrived page adds to the list control. ScoreAlbums writes m_nScore and
 * m_nMatchedTrack into each album. PickBestAlbum reads only those fields, so it must run after
 * ScoreAlbums on the same list. Every name comparison goes through MakeArtistKey.
 */
#include "albums/album_results.h"

#include "catalogue/naming.h"

void ScoreAlbums(const CAlbumList* albums, const std::string& currentTitle, const std::string& tagAlbum) {
  if (!albums) return;
  const std::string titleKey = MakeArtistKey(currentTitle);
  const std::string albumKey = MakeArtistKey(tagAlbum);
  for (const auto& album : *albums) {
    // Both fields are reset first, so a list scored again for a new track keeps nothing from the
    // previous track.
    album->m_nScore = -1;
    album->m_nMatchedTrack = -1;
    const std::string title = album->GetProductName();
    if (MakeArtistKey(title) == albumKey) album->m_nScore = title.size() == tagAlbum.size() ? 1 : 0;
    for (int i = 0; i < album->GetTrackCount(); ++i) {
      const std::string track = album->GetTrack(i);
      if (MakeArtistKey(track) != titleKey) continue;
      album->m_nMatchedTrack = i;
      if (track.size() == currentTitle.size()) {
        ++album->m_nScore;
        break;
      }
    }
    // Example: an album title that does not match and a track matching the title by key only give
    // -1 + 1 = 0; with the same length too, -1 + 1 + 1 = 1.
    if (album->m_nMatchedTrack != -1) ++album->m_nScore;
  }
}

CAlbum* PickBestAlbum(const CAlbumList* albums, const std::function<bool(const std::string&)>& pictureCached) {
  if (!albums || albums->empty()) return nullptr;
  CAlbum* best = nullptr;
  // Below any score that is looked at, so the first album scoring 0 or more becomes best.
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
  // Example: 25 albums with 10 shown already gives indices 0 to 14.
  for (size_t i = 0; i < albums.size() - shown; ++i) {
    CAlbum* album = albums[i].get();
    if (onlySearchedArtist && MakeArtistKey(album->GetArtist()) != key) continue;
    out.push_back(album);
  }
  return out;
}
