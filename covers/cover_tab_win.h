#pragma once
// The Cover page: the current album's cover at the largest size the cache holds, saved to the
// cover folder on request. It downloads nothing itself: the main window fetches the large
// picture and hands the album over again once it is in.
#include <cstdint>

#include "albums/album_view.h"
#include "covers/cover_file.h"
#include "covers/pic_view_win.h"
#include "layout/resizable_page_win.h"
#include "res/resource.h"
#include "wnd/controls.h"

class CPreferences;
class ISearchHost;

class CCoverTab : public CResizablePage, public IAlbumView {
 public:
  CCoverTab(CPreferences* prefs, ISearchHost* sheet) : CResizablePage(IDD_COVER), m_pPrefs(prefs), m_pSheet(sheet) {}

  // Stores the album (none allowed) and shows its cover if the page has painted. Returns 0.
  int SetAlbum(CAlbum* album) override;
  // The album's cover from the cache, the placeholder without one; 0 and nothing done before
  // the page has painted since the main window last did.
  int UpdateCover();
  // Wired once at start-up: where a Save over an existing file is recorded first.
  void SetSaveJournal(ICoverSaveJournal* journal) { m_pSaveJournal = journal; }
  // The main window has painted: albums handed over until the page paints again are only
  // stored, and its next paint shows the last of them.
  void MarkStale() { m_bShown = 0; }

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  void DoDataExchange(wnd::DataExchange& dx) override;

 private:
  void OnSave();
  void OnReload();
  LRESULT OnPaint(WPARAM, LPARAM);
  // On the page or the picture (which lets the mouse through): the mini window.
  LRESULT OnDoubleClick(WPARAM, LPARAM);
  void SetStatus(const std::string& text) const { m_editStatus.SetText(text); }

  CPreferences* m_pPrefs;
  ISearchHost* m_pSheet;
  ICoverSaveJournal* m_pSaveJournal = nullptr;
  CAlbum* m_pAlbum = nullptr;
  int32_t m_bShown = 0;
  CPicView m_picture;
  wnd::Edit m_editStatus;
};
