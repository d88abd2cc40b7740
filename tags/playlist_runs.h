#pragma once
// The two whole-playlist runs of the ID3 Manager page: every entry of the player's playlist
// is made the current one in turn, so that the page's normal way of following the player
// loads it, and is then repaired or renamed; afterwards the player is put back where it was.
// A run holds the user-interface thread until it ends, so it cannot be stopped.
#include <cstdint>
#include <functional>
#include <string>

class CAlbum;
class CPlayer;
class CPreferences;
class CTagManager;

inline constexpr const char* kRepairAllQuestion =
    "Once the process is started it cannot be stopped. \n"
    "Artists you haven't looked with Corvantis won't be repaired. \n"
    "Do you want to continue?";
inline constexpr const char* kRenameAllQuestion =
    "Once the process is started it cannot be stopped. \nDo you want to continue?";
inline constexpr const char* kWaitForDownload = "You have to wait the current download is over before doing this";
inline constexpr const char* kPlaylistRepaired = "Playlist repaired";
inline constexpr const char* kPlaylistRenamed = "Playlist renamed";

// What a run needs of the page it runs from and of the pages around it.
class IPlaylistRunPage {
 public:
  virtual ~IPlaylistRunPage() = default;
  // The player the page follows now.
  virtual CPlayer& ActivePlayer() = 0;
  // Follows the player's current entry: loads its file and builds its proposal with the album
  // (or none). 1 when the page now shows another file.
  virtual int RefreshCurrent(const CAlbum* album) = 0;
  // Puts the text into the page's status line and paints the page at once.
  virtual void ShowStatus(const std::string& text) = 0;
  // A question with Yes and No and a warning icon; true for Yes.
  virtual bool AskYesNo(const std::string& question) = 0;
  // A warning with an OK button.
  virtual void Warn(const std::string& text) = 0;
  // A catalogue search or its downloads are running.
  virtual bool IsSearching() = 0;
  // A search for the artist from cached answers only, never a download: when one is cached
  // the Albums page picks its album for tags and hands it to the proposal.
  virtual void SearchCache(const std::string& artist) = 0;
  // The Albums page's search for the artist, cache first, downloads allowed.
  virtual void BeginSearch(const std::string& artist) = 0;
  virtual void Repaint() = 0;
};

class CPlaylistRuns {
 public:
  CPlaylistRuns(CTagManager& tags, CPreferences& prefs, IPlaylistRunPage& page)
      : m_tags(tags), m_prefs(prefs), m_page(page) {}

  // Writes every entry's proposal, built from its tags, its name, the preferences and the
  // cached catalogue answers for its artist.
  void RepairAll();
  // Renames every entry's file after the format; the playlist follows each new name.
  void RenameAll();

 private:
  // Where the player was when a run started.
  struct PlayerState {
    std::int32_t position = 0;
    std::int32_t length = 0;
    int playing = 0;
    std::int32_t time = 0;
  };
  PlayerState StopPlayer();
  // Makes every entry the current one in turn, with auto-search paused, and does the work on it;
  // the status line shows the progress and then the end message.
  void Walk(const char* verb, const char* done, const PlayerState& state, const std::function<void()>& work);
  void PutPlayerBack(const PlayerState& state, const CAlbum* album);
  // Plays on from the remembered position when the player was playing, and repaints the page.
  void Resume(const PlayerState& state);

  CTagManager& m_tags;
  CPreferences& m_prefs;
  IPlaylistRunPage& m_page;
};

// The progress text of a run: "Repairing 2 / 3".
std::string RunProgressText(const char* verb, int done, int count);
