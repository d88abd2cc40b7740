#pragma once
// The Albums page: the playing artist's albums, the chosen album's details and tracks. It
// starts searches (the main window runs them) and shows their results as pages arrive.
#include <vector>

#include "catalogue/amazon_xml.h"
#include "res/resource.h"
#include "wnd/controls.h"
#include "wnd/handles.h"
#include "wnd/sheet.h"

class CID3Tab;
class CPreferences;
class IAlbumView;
class ISearchHost;

// Puts an album's tracks into a list, numbered from 1. Drawing is suspended while the rows go
// in and their room is made at once, so the cost follows the number of rows.
void FillTrackList(const wnd::ListView& list, const CAlbum& album);

class CAlbumsTab : public wnd::Page {
 public:
  // The views are the pages (and later the mini window) that show the current album.
  CAlbumsTab(ISearchHost* sheet, std::vector<IAlbumView*> views, const CPreferences* prefs, CID3Tab* id3)
      : Page(IDD_ALBUMS), m_pSheet(sheet), m_listAlbumViews(std::move(views)), m_pPrefs(prefs), m_pID3Tab(id3) {}

  // Starts a search unless one runs or the text is empty.
  bool BeginSearch(const std::string& text, bool reload);
  // The albums read so far; none at the start of a search.
  void SetResults(const CAlbumList* albums);
  // The end of a search, with its final list.
  void OnSearchDone(const CAlbumList* albums);
  void SetCurrentAlbum(CAlbum* album);
  // "Stop" of the menus: the running search ends; without one nothing happens.
  void OnStop();
  // F5 and "Reload (F5)": the current album's artist (else the search box) downloaded again.
  void OnReload();
  // "Similar tunes": the catalogue's albums like the current one.
  void OnSimilarTunes();

  BOOL PreTranslateMessage(MSG* msg) override;

  int32_t m_bSearching = 0;
  const CAlbumList* m_pResults = nullptr;
  CAlbum* m_pCurrentAlbum = nullptr;
  CAlbum* m_pTagAlbum = nullptr;
  int32_t m_bViewUpToDate = 1;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;
  void DoDataExchange(wnd::DataExchange& dx) override;

 private:
  void OnSearch();
  LRESULT OnAlbumActivated(NMHDR& header);
  LRESULT OnPaint(WPARAM, LPARAM);
  void ShowAlbumDetails();
  void ClearDetails();
  void FillAlbumList();
  void SetStatus(const std::string& text) const;

  void HandAlbumToViews() const;

  ISearchHost* m_pSheet;
  std::vector<IAlbumView*> m_listAlbumViews;
  const CPreferences* m_pPrefs;
  CID3Tab* m_pID3Tab;

  wnd::Edit m_editSearch;
  wnd::Button m_buttonSearch;
  wnd::ListView m_listTracks;
  wnd::ListView m_listAlbums;
  wnd::Font m_fontStatus;
  int32_t m_nAlbumsShown = 0;
  // The album whose tracks the list holds: a page refresh or a click on the same album does
  // not fill it again. Forgotten whenever the results change (albums are freed with them).
  const CAlbum* m_pTracksShown = nullptr;
  // The artist of the running search: "Show only searched artist" keeps its albums.
  std::string m_strSearchedArtist;
};
