#pragma once
// The playlist scan of the Albums page: which of the current album's tracks the player's
// playlist already holds, compared by name key, over a window of the playlist around the
// playing entry.
#include <cstdint>
#include <string>
#include <vector>

class CAlbum;
class CPlayer;
class CPreferences;

// The entries a scan reads: [first, end).
struct ScanWindow {
  std::int32_t first = 0;
  std::int32_t end = 0;
};

// The whole playlist up to 30 entries; else 30 entries from 15 before the playing one (from
// the start when that is before it), fewer when they would run past the end.
ScanWindow PlaylistScanWindow(std::int32_t position, std::int32_t length);

// What the scan needs of the ID3 Manager page.
class IScanPage {
 public:
  virtual ~IScanPage() = default;
  // Selects the player to follow; 1 when one was found.
  virtual int SelectPlayer() = 0;
  virtual CPlayer& ActivePlayer() = 0;
  // Loads the current entry's file and builds its proposal with the album (or none); 1 when it
  // loaded another file than the one shown, 0 (nothing rebuilt) for the same one.
  virtual int RefreshCurrent(const CAlbum* album) = 0;
  // Builds the shown file's proposal again with the album (or none).
  virtual int BuildProposal(const CAlbum* album) = 0;
  // The loaded file's title: its tag's, else the title part of its name.
  virtual std::string GetCurrentTitle() const = 0;
};

// Walks the scan window of the playlist with the player and returns, for each of the album's
// tracks, whether an entry's title has the track's name key. Auto-search is paused meanwhile
// (the Albums page's poll would follow the moving player), its setting untouched; afterwards
// the player and the page are back on the playing entry, its proposal built with the album for
// tags (which need not be the album scanned: the user may only be looking at that one).
// Nothing is done without an album, a player or tracks: the result is then empty.
std::vector<bool> ScanPlaylist(IScanPage& page, const CAlbum* album, const CAlbum* albumForTags,
                               CPreferences& prefs);
