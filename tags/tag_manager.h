#pragma once
// The tag work behind the ID3 Manager page: the loaded file with its tags, the proposal built
// for it from the chosen album, the preferences, the file's tags and its name, and the repair
// that writes the proposal while the player lets go of the file.
#include <functional>
#include <string>

#include "tags/tag_file.h"
#include "tags/tag_texts.h"
#include "tags/undo_journal.h"

class CAlbum;
class CPlayer;
class CPreferences;

inline constexpr const char* kTagChanged = "Tag changed";
inline constexpr const char* kCannotRepair = "Can't repair the file";

// The page's status text after a repair.
inline const char* RepairStatusText(int repaired) { return repaired ? kTagChanged : kCannotRepair; }

// The album's cover as the tag takes it (JPEG bytes); "" when it has none to embed.
using FrontCoverSource = std::function<std::string(const CAlbum& album)>;

class CTagManager {
 public:
  // siteUrl: the product's web-site address, proposed as every file's URL.
  CTagManager(const CPreferences& prefs, std::string siteUrl);
  CTagManager(const CTagManager&) = delete;
  CTagManager& operator=(const CTagManager&) = delete;

  CTagFile& GetFile() { return m_file; }
  const CTagFile& GetFile() const { return m_file; }
  CTagProposal& GetProposal() { return m_proposal; }
  const CTagProposal& GetProposal() const { return m_proposal; }
  // Every repair and rename is recorded there before it is made; none records nothing.
  void SetJournal(CUndoJournal* journal) { m_pJournal = journal; }
  CUndoJournal* GetJournal() const { return m_pJournal; }
  // The album last handed to BuildProposal (none at first); not owned.
  const CAlbum* GetLastAlbum() const { return m_pLastAlbum; }

  // Follows the player: selects the active one (the Winamp-interface link first), reads the
  // file at its list position and, when that is not the loaded path, loads it and builds its
  // proposal with the album. 1 when the shown file changed; without a player the file is
  // none, so a player that goes away empties the page once.
  int RefreshCurrent(CPlayer& winampLink, CPlayer& mediaPlayerLink, CPlayer*& active, const CAlbum* album);
  // Where a repair takes the album's cover from when the preference embeds it; the picture work
  // belongs to the platform, so the program's composition root hands it in. Without one no
  // cover is embedded.
  void SetFrontCoverSource(FrontCoverSource source) { m_frontCover = std::move(source); }
  // Rebuilds the proposal for the loaded file from the album (or none); 0 without a file.
  int BuildProposal(const CAlbum* album);
  // The loaded file's title, from its tag or else from its name; "" without a file.
  std::string GetCurrentTitle() const;
  // Writes the proposal into the loaded file, stopping the player meanwhile and putting it
  // back where it was. With the embed preference on (and version 2 frames written), the last
  // album's cover goes into the same write as its front-cover picture. 1 when the tags reached
  // the file; 0, with the player untouched, without a file, for one that is not MPEG audio, or
  // when the journal could not record the file.
  int RepairFile(CPlayer& player);
  // Renames the loaded file after the format preference, in its folder, while the player lets
  // go of it; the playlist entry is replaced by the new name at its index and the tag object
  // follows the file. 1 when the file carries the formatted name (also when it already did);
  // 0 without a file, for a file that is not MPEG audio, for a name the file system cannot hold
  // or one another file has, or when the journal could not record the rename.
  int RenameFile(CPlayer& player);

 private:
  const CPreferences& m_prefs;
  const std::string m_strSiteUrl;
  CTagFile m_file;
  CTagProposal m_proposal;
  const CAlbum* m_pLastAlbum = nullptr;
  FrontCoverSource m_frontCover;
  CUndoJournal* m_pJournal = nullptr;
};
