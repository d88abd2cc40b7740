#pragma once
// The Albums page: the playing artist's albums, the chosen album's details and tracks. It
// starts searches (the main window runs them) and shows their results as pages arrive.
#include <vector>

#include "albums/list_ctrl_color_win.h"
#include "albums/web_actions.h"
#include "catalogue/amazon_xml.h"
#include "covers/pic_view_win.h"
#include "layout/albums_layout.h"
#include "layout/resizable_page_win.h"
#include "res/resource.h"
#include "tags/id3_tab_win.h"
#include "wnd/controls.h"
#include "wnd/handles.h"

class CPreferences;
struct CSiteSettings;
class IAlbumView;
class ISearchHost;

// Puts an album's tracks into a list, numbered from 1. Drawing is suspended while the rows go
// in and their room is made at once, so the cost follows the number of rows.
void FillTrackList(const wnd::ListView& list, const CAlbum& album);

class CAlbumsTab : public CResizablePage, public IAlbumsPage {
 public:
  // The views are the pages and the mini window that show the current album; the site settings
  // name the places the web actions open.
  CAlbumsTab(ISearchHost* sheet, std::vector<IAlbumView*> views, CPreferences* prefs, CID3Tab* id3,
             const CSiteSettings& site)
      : CResizablePage(IDD_ALBUMS),
        m_pSheet(sheet),
        m_listAlbumViews(std::move(views)),
        m_pPrefs(prefs),
        m_pID3Tab(id3),
        m_site(site) {}

  // Starts a search unless one runs or the text is empty.
  bool BeginSearch(const std::string& text, bool reload) override;
  bool IsSearching() const override { return m_bSearching != 0; }
  void SearchCache(const std::string& artist) override;
  // Marks "Yes" beside the current album's tracks that the player's playlist holds, looking
  // at up to 30 entries around the playing one.
  void ScanPlaylist();
  // The albums read so far; none at the start of a search.
  void SetResults(const CAlbumList* albums);
  // The end of a search, with its final list.
  void OnSearchDone(const CAlbumList* albums);
  void SetCurrentAlbum(CAlbum* album);
  // "Stop" of the menus: the running search ends; without one nothing happens.
  void OnStop();
  // F5 and "Reload (F5)": the current album's artist (else the playing artist, else the
  // search box) downloaded again.
  void OnReload();
  // "Similar tunes": the catalogue's albums like the current one.
  void OnSimilarTunes();

  BOOL PreTranslateMessage(MSG* msg) override;
  // After a repair: the results shown and sorted again, unless a search runs.
  void ShowResultsAgain() override;

  int32_t m_bSearching = 0;
  const CAlbumList* m_pResults = nullptr;
  CAlbum* m_pCurrentAlbum = nullptr;
  CAlbum* m_pTagAlbum = nullptr;
  int32_t m_bViewUpToDate = 1;
  // One bit per album-list column: clear, its next click sorts descending; set, ascending.
  // Kept for the whole run.
  uint32_t m_nSortDescending = 0;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;
  void DoDataExchange(wnd::DataExchange& dx) override;

 private:
  void OnSearch();
  void OnUseForTags();
  // Timer 0: the player poll.
  void OnTimer(UINT_PTR id);
  LRESULT OnAlbumActivated(NMHDR& header);
  // Up and Down move the current album with the selection.
  LRESULT OnAlbumKeyDown(NMHDR& header);
  LRESULT OnAlbumColumnClick(NMHDR& header);
  // "More": menu 147 with the main window as owner, so its commands reach their pages.
  void OnMore();
  // "Buy": "Buy New" and "Buy Used" for this page.
  void OnBuy();
  // The web actions, whichever menu or key they come from (the Buy menu, menus 146 and 147,
  // F6): each hands its address or program to the shell once.
  void OnBuyNew();
  void OnBuyUsed();
  void OnDownload();
  void OnLyrics() { OpenSearch(WebSearch::kLyrics); }
  void OnLyricsSiteA() { OpenSearch(WebSearch::kLyricsSiteA); }
  void OnLyricsSiteB() { OpenSearch(WebSearch::kLyricsSiteB); }
  void OnBiography() { OpenSearch(WebSearch::kBiography); }
  void OnBiographyEncyclopedia() { OpenSearch(WebSearch::kBiographyEncyclopedia); }
  // For the playing track as the ID3 Manager page proposes it.
  void OpenSearch(WebSearch search) const;
  // A double-click on the page shows the mini window.
  LRESULT OnDoubleClick(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  void OnSize(UINT sizeType, int width, int height);
  void MeasureBase();
  void ShowAlbumDetails();
  void ClearDetails();
  void FillAlbumList();
  void SetStatus(const std::string& text) const;

  void HandAlbumToViews() const;

  ISearchHost* m_pSheet;
  std::vector<IAlbumView*> m_listAlbumViews;
  // Not const: the playlist scan turns auto-search off while it moves the player, and the
  // window memory of the main window's height and place is written here.
  CPreferences* m_pPrefs;
  CID3Tab* m_pID3Tab;
  const CSiteSettings& m_site;

  wnd::Edit m_editSearch;
  wnd::Button m_buttonSearch;
  CListCtrlColor m_listTracks;
  CListCtrlColor m_listAlbums;
  CPicView m_picture;
  wnd::Font m_fontStatus;
  int32_t m_nAlbumsShown = 0;
  // The page and its two lists as laid out at initialisation: the base of the stretch.
  layout::AlbumsBase m_base;
  // The album whose tracks the list holds: a page refresh or a click on the same album does
  // not fill it again. Forgotten whenever the results change (albums are freed with them).
  const CAlbum* m_pTracksShown = nullptr;
  // The cover file the picture view shows; empty while it shows the placeholder.
  std::string m_strPictureShown;
  // The artist text of the search on show, which "Show only searched artist" keeps to.
  std::string m_strSearchedArtist;
};
