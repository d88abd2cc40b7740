#pragma once
// The main window: a modeless property sheet with the six pages, whose caption is the
// program's status line. It runs the catalogue searches the Albums page starts, keeps the
// program's icon in the notification area and answers the function keys.
#include <memory>
#include <string>

#include "albums/search_host.h"
#include "app/window_place.h"
#include "catalogue/search.h"
#include "layout/resizable_sheet_win.h"

class CAlbumsTab;
class CCatalogueHost;
class CCoverTab;
class CMini;
class CPrefTab;
class CReviewsTab;
class CTrayIcon;
namespace wnd {
class UiThread;
}

// The notification icon's callback message.
inline constexpr UINT kTrayCallback = WM_APP + 10;

class CAllTabs : public CResizableSheet, public ISearchHost, private ISearchView {
 public:
  // Searches run only with the preferences and the hand-over to this thread.
  CAllTabs(const std::string& caption, CPrefTab* prefs, wnd::UiThread* ui, HWND parent, int firstPage);
  ~CAllTabs() override;
  // Wired once at start-up.
  void SetAlbumsTab(CAlbumsTab* albums) { m_pAlbumsTab = albums; }
  // The pages that show the current album's cover and reviews; wired once at start-up.
  void SetAlbumPages(CCoverTab* cover, CReviewsTab* reviews) {
    m_pCoverTab = cover;
    m_pReviewsTab = reviews;
  }
  // The mini window, created with this window; the program goes on without it if that fails.
  void SetMiniWindow(CMini* mini) { m_pMini = mini; }

  bool StartSearch(const std::string& artist, bool reload, bool online) override;
  bool SimilarSearch(const CAlbum* album) override;
  void StopSearch() override;
  bool IsSimilaritySearch() const override;
  int FetchLargeCover() override;
  int ReloadLargeCover() override;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;

 private:
  // What the search shows, on the user-interface thread.
  void SetResults(const CAlbumList* albums) override;
  void OnSearchDone(const CAlbumList* albums) override;
  CAlbum* CurrentAlbum() const override;
  void ClearCurrentAlbum() override;
  bool IsSearching() const override;
  void ShowReady() override;
  void ShowSavedAnswer() override;
  void ShowProgress(const std::string& text) override;
  void ShowLargeCover(CAlbum* album) override;
  void ReportPlayedTitle(CAlbum* album) override;
  bool StartVersionCheck() override;

  LRESULT OnFinishInit(WPARAM, LPARAM);
  void PlaceWindow();
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnTrayNotify(WPARAM, LPARAM mouseMessage);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnTaskbarCreated(WPARAM, LPARAM);
  LRESULT OnSysCommand(WPARAM command, LPARAM);
  LRESULT OnWindowPosChanged(WPARAM, LPARAM pos);
  LRESULT OnEnterSizeMove(WPARAM, LPARAM);
  LRESULT OnExitSizeMove(WPARAM, LPARAM);
  // The window's place as the preferences keep it.
  WindowPlace Place() const;
  bool KeepPlace(const WindowPlace& place);
  LRESULT OnHelp(WPARAM, LPARAM);
  void ShowCaptionPaced(const std::string& text);
  void ShowFinalCaption(const char* text);
  void OnTimer(UINT_PTR id);
  void OnShowMain();
  void OnShowMini();

  CPrefTab* m_pPrefs;
  CAlbumsTab* m_pAlbumsTab = nullptr;
  CCoverTab* m_pCoverTab = nullptr;
  CReviewsTab* m_pReviewsTab = nullptr;
  CMini* m_pMini = nullptr;
  bool m_bMiniCreated = false;
  bool m_bCaptionPaced = false;     // a caption was set within the pace: newer ones wait
  std::string m_strPendingCaption;  // the newest progress text not yet shown, or ""
  std::unique_ptr<CCatalogueHost> m_pCatalogue;
  std::unique_ptr<CTrayIcon> m_pTrayIcon;
  CWindowMemory m_memory{[this](const WindowPlace& place) { return KeepPlace(place); }};
};
