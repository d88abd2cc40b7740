/*
 * Finds which of an album's tracks stand in the player's playlist. It steps the player through a
 * window of entries around the playing one and compares each entry's title key with the tracks'
 * keys. The player's position is moved during the scan and put back after it, with auto-search
 * paused meanwhile.
 */
#include "albums/playlist_scan.h"

#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "player/player.h"
#include "prefs/preferences.h"

namespace {
constexpr std::int32_t kMaxScanned = 30;
}  // namespace

ScanWindow PlaylistScanWindow(std::int32_t position, std::int32_t length) {
  ScanWindow window{0, length};
  if (length > kMaxScanned) {
    // Example: length 50 and position 40 give first 25; 25 + 30 passes 50, so end stays 50 and 25
    // entries are scanned. Position 5 gives entries 0 to 29.
    window.first = position - kMaxScanned / 2 < 0 ? 0 : position - kMaxScanned / 2;
    if (window.first + kMaxScanned <= length) window.end = window.first + kMaxScanned;
  }
  return window;
}

std::vector<bool> ScanPlaylist(IScanPage& page, const CAlbum* album, const CAlbum* albumForTags,
                               CPreferences& prefs) {
  // An empty result also means no player position was moved.
  if (!album || page.SelectPlayer() != 1 || album->GetTrackCount() < 1) return {};
  std::vector<std::string> trackKeys;
  for (int j = 0; j < album->GetTrackCount(); ++j) trackKeys.push_back(MakeArtistKey(album->GetTrack(j)));
  std::vector<bool> marked(trackKeys.size(), false);

  const std::int32_t position = page.ActivePlayer().GetListPos();
  {
    const CAutoSearchPause pause(prefs);
    const ScanWindow window = PlaylistScanWindow(position, page.ActivePlayer().GetListLength());
    for (std::int32_t i = window.first; i < window.end; ++i) {
      page.ActivePlayer().SetListPos(i);
      page.RefreshCurrent(nullptr);
      const std::string key = MakeArtistKey(page.GetCurrentTitle());
      for (std::size_t j = 0; j < trackKeys.size(); ++j) {
        // Every track whose key matches is marked, so repeated titles are all marked.
        if (trackKeys[j] == key) marked[j] = true;
      }
    }
  }
  // The pause has ended with its block before the playing entry is restored.
  page.ActivePlayer().SetListPos(position);
  // When the scan ended on the playing entry its file is shown already, without an album.
  if (!page.RefreshCurrent(albumForTags)) page.BuildProposal(albumForTags);
  return marked;
}
