#pragma once
// The ID3 Manager page: the playing file's tags beside the proposal for them. It owns the
// links to the player, the one the program follows, and the tag work; the other pages learn
// from it which file is playing.
#include <memory>
#include <string>

#include "albums/playlist_scan.h"
#include "covers/cover_file.h"
#include "layout/resizable_page_win.h"
#include "player/winamp_win.h"
#include "player/wmp_player_win.h"
#include "res/resource.h"
#include "tags/playlist_runs.h"
#include "tags/tag_manager.h"
#include "tags/undo.h"
#include "tags/undo_journal.h"

class CAlbum;
class CComponentModule;
class CPrefTab;
class CWmpHostWindow;

// The Albums page as this page needs it: after a repair its results are shown and sorted
// again, so that its marks follow the new tags; the repair run searches through it.
class IAlbumsPage {
 public:
  virtual void ShowResultsAgain() = 0;
  // A search or its downloads are running.
  virtual bool IsSearching() const = 0;
  // Starts a search unless one runs or the text is empty: cache first, downloads allowed.
  virtual bool BeginSearch(const std::string& text, bool reload) = 0;
  // The main window's search for the artist from cached answers alone, never a download.
  virtual void SearchCache(const std::string& artist) = 0;

 protected:
  ~IAlbumsPage() = default;
};

class CID3Tab : public CResizablePage, public IScanPage, public ICoverSaveJournal, private IPlaylistRunPage {
 public:
  // The module is locked while the media-player link's remote host lives; siteUrl is
  // proposed as every file's URL.
  CID3Tab(CPrefTab* prefs, CComponentModule& module, const std::string& siteUrl);
  ~CID3Tab() override;
  // Wired once at start-up, when both pages exist.
  void SetAlbumsTab(IAlbumsPage* albums) { m_pAlbumsTab = albums; }
  // Where a repair takes the album's cover from, when the preference embeds it.
  void SetFrontCoverSource(FrontCoverSource source) { m_tags.SetFrontCoverSource(std::move(source)); }

  // The player the program follows: 1 when one was found.
  int SelectPlayer() override;
  CPlayer& ActivePlayer() override { return *m_pPlayer; }
  // Follows the player; 1 when the page now shows another file than before.
  int RefreshCurrent(const CAlbum* album) override;
  // The proposal from the album for tags (or none); 0 without a loaded file.
  int BuildProposal(const CAlbum* album) override { return m_tags.BuildProposal(album); }
  std::string GetCurrentTitle() const override { return m_tags.GetCurrentTitle(); }
  // The playing track's artist as the proposal has it.
  const std::string& GetProposalArtist() const { return m_tags.GetProposal().Get(TagText::kArtist); }
  const std::string& GetProposalTitle() const { return m_tags.GetProposal().Get(TagText::kTitle); }
  // The album text of the loaded file's tag.
  const std::string& GetTagAlbum() const { return m_tags.GetFile().GetInfo().Get(TagText::kAlbum); }
  // Writes the loaded path, the tag and the proposal into the fields.
  void Paint();
  // At start: a run the program did not live to finish is offered for undo.
  void OfferUnfinishedUndo();
  // A cover Save over an existing picture goes into the same journal, taken back by Undo too.
  bool BeforeReplace(const std::string& path) override { return m_journal.RecordCoverSave(path); }
  void AfterReplace(const std::string& path) override { m_journal.CoverSaved(path); }

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;
  // Ctrl+Z is the Undo button, except in a field the user types into, which takes back its typing.
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  void OnPrevious();
  void OnNext();
  void OnRepair();
  void OnRename();
  void OnAllMenu();
  void OnRepairAll();
  void OnRenameAll();
  // Takes back the last change or, after asking, the last run.
  void OnUndo();
  // Takes the group back and shows the report in the status line; returns the report.
  std::string Undo(const CUndoGroup& group);
  // What the whole-playlist runs ask of the page.
  void ShowStatus(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;
  void Warn(const std::string& text) override;
  bool IsSearching() override;
  void SearchCache(const std::string& artist) override;
  void BeginSearch(const std::string& artist) override;
  void Repaint() override;
  void SetField(int id, const std::string& text) const;

  CPrefTab* m_pPrefs;
  CComponentModule& m_module;
  IAlbumsPage* m_pAlbumsTab = nullptr;
  CWinamp m_winamp;
  CWmpPlayer m_mediaPlayer;
  CPlayer* m_pPlayer = &m_winamp;
  CTagManager m_tags;
  // Beside the preference file.
  CUndoJournal m_journal{kUndoJournalFileName};
  std::unique_ptr<CWmpHostWindow> m_pMediaPlayerHost;
};
