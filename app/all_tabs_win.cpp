#include "app/all_tabs_win.h"

#include <algorithm>

#include "albums/albums_tab_win.h"
#include "app/catalogue_host_win.h"
#include "app/help_win.h"
#include "app/mini_win.h"
#include "prefs/pref_tab_win.h"
#include "app/site_win.h"
#include "app/tray_icon_win.h"
#include "app/work_area_win.h"
#include "covers/cover_tab_win.h"
#include "covers/reviews_tab_win.h"
#include "res/resource.h"
#include "wnd/app.h"
#include "wnd/handles.h"
#include "wnd/menu.h"

namespace {

constexpr int kAlbumsPage = 0;
constexpr int kId3Page = 3;
constexpr char kReadyCaption[] = "Corvantis - Ready";
constexpr char kSavedAnswerCaption[] = "Corvantis - Catalogue not reached, saved answer shown";
constexpr UINT kFinishInit = WM_APP + 11;
constexpr UINT_PTR kCaptionTimer = 1;
constexpr UINT kCaptionPaceMs = 50;
constexpr char kMiniFailed[] = "Error creating Dialog";

}  // namespace

CAllTabs::CAllTabs(const std::string& caption, CPrefTab* prefs, wnd::UiThread* ui, HWND parent, int firstPage)
    : CResizableSheet(caption, parent, firstPage), m_pPrefs(prefs) {
  ISearchView& view = *this;
  if (prefs && ui) m_pCatalogue = std::make_unique<CCatalogueHost>(view, *prefs, Site(), *ui);
}

CAllTabs::~CAllTabs() = default;

const wnd::MessageMap* CAllTabs::GetMessageMap() const {
  static const wnd::MessageMap map(CResizableSheet::GetMessageMap(), {
      wnd::OnMessage<&CAllTabs::OnFinishInit>(kFinishInit),
      wnd::OnMessage<&CAllTabs::OnPaint>(WM_PAINT),
      wnd::OnMessage<&CAllTabs::OnTrayNotify>(kTrayCallback),
      wnd::OnMessage<&CAllTabs::OnDestroy>(WM_DESTROY),
      wnd::OnMessage<&CAllTabs::OnSysCommand>(WM_SYSCOMMAND),
      wnd::OnMessage<&CAllTabs::OnWindowPosChanged>(WM_WINDOWPOSCHANGED),
      wnd::OnMessage<&CAllTabs::OnEnterSizeMove>(WM_ENTERSIZEMOVE),
      wnd::OnMessage<&CAllTabs::OnExitSizeMove>(WM_EXITSIZEMOVE),
      wnd::OnMessage<&CAllTabs::OnHelp>(WM_HELP),
      wnd::OnTimer<&CAllTabs::OnTimer>(),
      wnd::OnMessage<&CAllTabs::OnTaskbarCreated>(TaskbarCreatedMessage()),
      wnd::OnMenuCommand<&CAllTabs::OnShowMain>(ID_SHOW_MAIN),
      wnd::OnMenuCommand<&CAllTabs::OnShowMini>(ID_SHOW_MINI),
  });
  return &map;
}

BOOL CAllTabs::OnInitDialog() {
  const BOOL result = CResizableSheet::OnInitDialog();
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SetWindowLongPtrA(hwnd(), GWL_STYLE, GetWindowLongPtrA(hwnd(), GWL_STYLE) | WS_MINIMIZEBOX);
  AppendMenuA(GetSystemMenu(hwnd(), FALSE), MF_STRING, SC_MINIMIZE, "Minimize");
  // The ID3 Manager page's window has to exist from the start, though the user sees Albums.
  SetActivePage(kId3Page);
  SetActivePage(kAlbumsPage);
  m_bMiniCreated = m_pMini && m_pMini->Create(hwnd());
  if (!m_bMiniCreated) wnd::ShowMessage(kMiniFailed, MB_OK | MB_ICONEXCLAMATION);
  // The property sheet still lays itself out after this returns, and that moves the window:
  // the icon (which starts the saving of positions) and the placement follow once it is done.
  PostMessageA(hwnd(), kFinishInit, 0, 0);
  return result;
}

LRESULT CAllTabs::OnFinishInit(WPARAM, LPARAM) {
  const HICON trayIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_TRAY));
  m_pTrayIcon = std::make_unique<CTrayIcon>(hwnd(), kTrayCallback, 0, trayIcon);
  PlaceWindow();
  return 0;
}

// The saved corner may lie on a monitor that is gone, or let the window reach under the
// taskbar: the whole window is kept in the work area of the monitor nearest to it.
void CAllTabs::PlaceWindow() {
  RECT r;
  GetWindowRect(hwnd(), &r);
  const int extra = m_pPrefs ? m_pPrefs->m_nExtraHeight : 0;
  int left = r.left;
  int top = std::max(0L, r.top - extra / 2);
  if (m_pPrefs && m_pPrefs->m_nMainLeft >= 0 && m_pPrefs->m_nMainTop >= 0) {
    left = m_pPrefs->m_nMainLeft;
    top = m_pPrefs->m_nMainTop;
  }
  // The width stays what the sheet was made with.
  const int width = r.right - r.left;
  const int height = r.bottom - r.top + extra;
  const RECT wanted{left, top, left + width, top + height};
  const ScreenPoint at = KeepInWorkArea({left, top}, width, height, WorkAreaNearest(wanted));
  SetWindowPos(hwnd(), nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The function keys are the menus' commands, for whichever page owns them.
BOOL CAllTabs::PreTranslateMessage(MSG* msg) {
  // F1 is taken before the dialog manager sees it, so it opens the help whatever control has
  // the focus and whether or not the system makes a WM_HELP of it.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    OpenHelp(hwnd());
    return TRUE;
  }
  if (msg->message == WM_KEYUP) {
    constexpr UINT kFromKey = 1;
    if (msg->wParam == VK_F5) RouteMenuCommand(ID_RELOAD, kFromKey);
    if (msg->wParam == VK_F6) RouteMenuCommand(ID_LYRICS, kFromKey);
    if (msg->wParam == VK_F2) RouteMenuCommand(ID_SHOW_MINI, kFromKey);
  }
  return CResizableSheet::PreTranslateMessage(msg);
}

bool CAllTabs::StartSearch(const std::string& artist, bool reload, bool online) {
  return m_pCatalogue && m_pCatalogue->Search().StartSearch(artist, reload, online);
}

bool CAllTabs::SimilarSearch(const CAlbum* album) {
  return m_pCatalogue && m_pCatalogue->Search().SimilarSearch(album);
}

void CAllTabs::StopSearch() {
  if (m_pCatalogue) m_pCatalogue->Stop();
}

bool CAllTabs::IsSimilaritySearch() const { return m_pCatalogue && m_pCatalogue->Search().SimilarityMode(); }

int CAllTabs::FetchLargeCover() { return m_pCatalogue ? m_pCatalogue->Search().FetchLargeCover() : 0; }

int CAllTabs::ReloadLargeCover() {
  if (!m_pCatalogue) return 0;
  m_pCatalogue->Search().RetryLargeCovers();
  return m_pCatalogue->Search().FetchLargeCover();
}

void CAllTabs::SetResults(const CAlbumList* albums) { m_pAlbumsTab->SetResults(albums); }
void CAllTabs::OnSearchDone(const CAlbumList* albums) { m_pAlbumsTab->OnSearchDone(albums); }
CAlbum* CAllTabs::CurrentAlbum() const { return m_pAlbumsTab->m_pCurrentAlbum; }
void CAllTabs::ClearCurrentAlbum() { m_pAlbumsTab->m_pCurrentAlbum = nullptr; }
bool CAllTabs::IsSearching() const { return m_pAlbumsTab->m_bSearching != 0; }
void CAllTabs::ShowReady() { ShowFinalCaption(kReadyCaption); }
void CAllTabs::ShowSavedAnswer() { ShowFinalCaption(kSavedAnswerCaption); }

// A search's last word: no progress still waiting for the pace may come after it.
void CAllTabs::ShowFinalCaption(const char* text) {
  KillTimer(kCaptionTimer);
  m_bCaptionPaced = false;
  m_strPendingCaption.clear();
  SetText(text);
}

// Under Wine a new caption costs about 2 ms (the title bar is drawn again at once), and a
// search reports its progress some hundred times a second. The first text shows at once;
// those that follow within the pace are shown at its next tick, the newest one only.
void CAllTabs::ShowCaptionPaced(const std::string& text) {
  if (m_bCaptionPaced) {
    m_strPendingCaption = text;
    return;
  }
  SetText(text);
  m_bCaptionPaced = SetTimer(kCaptionTimer, kCaptionPaceMs);
}

void CAllTabs::OnTimer(UINT_PTR id) {
  if (id != kCaptionTimer) return;
  if (m_strPendingCaption.empty()) {
    KillTimer(kCaptionTimer);
    m_bCaptionPaced = false;
    return;
  }
  SetText(m_strPendingCaption);
  m_strPendingCaption.clear();
}

void CAllTabs::ShowProgress(const std::string& text) {
  ShowCaptionPaced(text);
  if (m_bMiniCreated) m_pMini->ShowProgress(text);
}

void CAllTabs::ShowLargeCover(CAlbum* album) {
  if (m_pCoverTab) m_pCoverTab->SetAlbum(album);
}

void CAllTabs::ReportPlayedTitle(CAlbum* album) {
  if (album && m_pCatalogue) m_pCatalogue->ReportPlayedTitle(*album);
}

bool CAllTabs::StartVersionCheck() { return m_pCatalogue && m_pCatalogue->StartVersionCheck(); }

// The pages that show the current album refresh at their own next paint.
LRESULT CAllTabs::OnPaint(WPARAM, LPARAM) {
  if (m_pAlbumsTab) m_pAlbumsTab->m_bViewUpToDate = 0;
  if (m_pCoverTab) m_pCoverTab->MarkStale();
  if (m_pReviewsTab) m_pReviewsTab->MarkStale();
  return Default();
}

LRESULT CAllTabs::OnTrayNotify(WPARAM, LPARAM mouseMessage) {
  if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_LBUTTONDBLCLK) {
    ShowWindow(hwnd(), SW_RESTORE);
    SetForegroundWindow(hwnd());
  } else if (mouseMessage == WM_RBUTTONDOWN) {
    SetForegroundWindow(hwnd());
    wnd::TrackMenuResourceAtCursor(IDM_TRAY, TPM_RIGHTBUTTON, hwnd());
  }
  return 0;
}

LRESULT CAllTabs::OnDestroy(WPARAM, LPARAM) {
  const LRESULT result = Default();
  m_pTrayIcon.reset();
  return result;
}

LRESULT CAllTabs::OnTaskbarCreated(WPARAM, LPARAM) {
  if (m_pTrayIcon) m_pTrayIcon->Restore();
  return 0;
}

LRESULT CAllTabs::OnSysCommand(WPARAM command, LPARAM) {
  if ((command & 0xFFF0) != SC_CLOSE || !m_pPrefs || !m_pPrefs->m_bTrayOnClose) return Default();
  // Without its icon a hidden window could never be brought back: it is minimised instead.
  if (!m_pTrayIcon || (!m_pTrayIcon->IsShown() && !m_pTrayIcon->Restore())) {
    ShowWindow(hwnd(), SW_MINIMIZE);
    return 0;
  }
  // Close to the notification area: the window and its pop-ups go out of sight, the icon stays.
  ShowOwnedPopups(hwnd(), FALSE);
  ShowWindow(hwnd(), SW_HIDE);
  SetWindowPos(hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

// Only once the window is placed (the icon exists from then on) is its place news to keep;
// showing, hiding and the z-order move nothing.
LRESULT CAllTabs::OnWindowPosChanged(WPARAM, LPARAM pos) {
  const LRESULT result = Default();
  const UINT flags = reinterpret_cast<const WINDOWPOS*>(pos)->flags;
  if (m_pTrayIcon && !((flags & SWP_NOMOVE) && (flags & SWP_NOSIZE))) m_memory.Moved(Place());
  return result;
}

LRESULT CAllTabs::OnEnterSizeMove(WPARAM, LPARAM) {
  m_memory.BeginDrag();
  return Default();
}

LRESULT CAllTabs::OnExitSizeMove(WPARAM, LPARAM) {
  const LRESULT result = Default();
  m_memory.EndDrag(Place());
  return result;
}

// Minimised the window reports the icon's place (-32000, -32000 on Windows), maximised the
// screen's corner: neither is where the window comes back to.
WindowPlace CAllTabs::Place() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return {r.left, r.top, ExtraHeight(), !IsIconic(hwnd()) && !IsZoomed(hwnd())};
}

bool CAllTabs::KeepPlace(const WindowPlace& place) {
  if (!m_pPrefs) return true;
  m_pPrefs->m_nMainLeft = place.left;
  m_pPrefs->m_nMainTop = place.top;
  m_pPrefs->m_nExtraHeight = place.extraHeight;
  return m_pPrefs->SavePreferences();
}

LRESULT CAllTabs::OnHelp(WPARAM, LPARAM) {
  OpenHelp(hwnd());
  return FALSE;
}

// A minimised window is restored: shown minimised, it would stay out of sight.
void CAllTabs::OnShowMain() {
  if (m_bMiniCreated) m_pMini->Hide();
  ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
  if (!m_pPrefs) return;
  m_pPrefs->m_bMiniMode = 0;
  m_pPrefs->SavePreferences();
}

// Without a mini window the main window stays, so that switching never leaves the user
// without a window.
void CAllTabs::OnShowMini() {
  if (!m_bMiniCreated) return;
  m_pMini->Show();
  ShowWindow(hwnd(), SW_HIDE);
  if (!m_pPrefs) return;
  m_pPrefs->m_bMiniMode = 1;
  m_pPrefs->SavePreferences();
}
