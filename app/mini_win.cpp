#include "app/mini_win.h"

#include "albums/web_actions_win.h"
#include "app/all_tabs_win.h"
#include "app/help_win.h"
#include "app/mini_view.h"
#include "app/site_win.h"
#include "app/work_area_win.h"
#include "catalogue/album.h"
#include "catalogue/picture_cache.h"
#include "prefs/preferences.h"
#include "res/resource.h"
#include "wnd/menu.h"

namespace {

// A function key's command carries this code, a menu's 0.
constexpr UINT kFromKey = 1;

}  // namespace

CMini::CMini(CAllTabs* sheet, CPreferences* prefs) : Dialog(IDD_MINI), m_pSheet(sheet), m_pPrefs(prefs) {}

const wnd::MessageMap* CMini::GetMessageMap() const {
  static const wnd::MessageMap map(Dialog::GetMessageMap(), {
      wnd::OnMessage<&CMini::OnPaint>(WM_PAINT),
      wnd::OnCtlColor<&CMini::OnCtlColorStatic>(WM_CTLCOLORSTATIC),
      wnd::OnMessage<&CMini::OnNcHitTest>(WM_NCHITTEST),
      wnd::OnMessage<&CMini::OnNcLeftButtonDown>(WM_NCLBUTTONDOWN),
      wnd::OnMessage<&CMini::OnNcRightButtonDown>(WM_NCRBUTTONDOWN),
      wnd::OnMessage<&CMini::OnNcRightButtonUp>(WM_NCRBUTTONUP),
      wnd::OnMessage<&CMini::OnWindowPosChanged>(WM_WINDOWPOSCHANGED),
      wnd::OnMessage<&CMini::OnEnterSizeMove>(WM_ENTERSIZEMOVE),
      wnd::OnMessage<&CMini::OnExitSizeMove>(WM_EXITSIZEMOVE),
      wnd::OnMessage<&CMini::OnHelp>(WM_HELP),
  });
  return &map;
}

void CMini::DoDataExchange(wnd::DataExchange& dx) {
  dx.Control(IDC_MINI_PICTURE, m_picture);
  dx.Control(IDC_MINI_NAME, m_labelName);
}

bool CMini::Create(HWND owner) {
  if (!Dialog::Create(owner)) return false;
  const ScreenPoint at = m_pPrefs ? MiniStartPosition(m_pPrefs->m_nMiniLeft, m_pPrefs->m_nMiniTop)
                                  : MiniStartPosition(-1, -1);
  SetWindowPos(hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

BOOL CMini::OnInitDialog() {
  const BOOL result = Dialog::OnInitDialog();
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  return result;
}

void CMini::Show() {
  if (!hwnd()) return;
  ShowWindow(hwnd(), SW_SHOW);
  // With no control that takes the focus, keys would come as system keys to a window without it.
  SetFocus(hwnd());
}

void CMini::Hide() {
  if (hwnd()) ShowWindow(hwnd(), SW_HIDE);
}

int CMini::SetAlbum(CAlbum* album) {
  m_pAlbum = album;
  if (hwnd()) {
    InvalidateRect(hwnd(), nullptr, TRUE);
    UpdateWindow(hwnd());
  }
  return 0;
}

void CMini::ShowProgress(const std::string& text) {
  if (m_labelName.hwnd()) m_labelName.SetText(text);
}

// The function keys, on their release, then on to the dialog as any key.
BOOL CMini::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    OpenHelp(hwnd());
    return TRUE;
  }
  if (msg->message == WM_KEYUP) {
    if (msg->wParam == VK_F2) Route(ID_SHOW_MAIN);
    if (msg->wParam == VK_F6) Route(ID_LYRICS);
    if (msg->wParam == VK_F5) Route(ID_RELOAD);
  }
  return Dialog::PreTranslateMessage(msg);
}

void CMini::Route(UINT command) const {
  if (m_pSheet) m_pSheet->RouteMenuCommand(command, kFromKey);
}

LRESULT CMini::OnPaint(WPARAM, LPARAM) {
  const MiniView view = ChooseMiniView(m_pAlbum != nullptr, m_pAlbum ? m_pAlbum->GetPictureFileName() : std::string());
  if (m_labelName.GetText() != view.label) m_labelName.SetText(view.label);
  if (view.visibility != MiniView::Label::kKeep) {
    ShowWindow(m_labelName.hwnd(), view.visibility == MiniView::Label::kShow ? SW_SHOW : SW_HIDE);
  }
  if (!m_bPictureLoaded || view.picture != m_strPictureShown) {
    // A cover that does not decode is emptied: the next paint shows the placeholder for it.
    m_bPictureLoaded = m_picture.LoadPicture(view.picture);
    if (!m_bPictureLoaded) ForgetPicture(view.picture);
    m_strPictureShown = view.picture;
  }
  return Default();
}

// Black behind the picture and the label. The label's text is white: in the default black it
// could not be read on that ground.
HBRUSH CMini::OnCtlColorStatic(HDC dc, HWND) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

// Every point of the window is its caption, so the system drags it from anywhere; a click is
// told from a drag when the button comes up.
LRESULT CMini::OnNcHitTest(WPARAM, LPARAM) { return HTCAPTION; }

// The system's move loop runs until the button comes up. A press and release that left the
// window where it was is a click: back to the main window.
LRESULT CMini::OnNcLeftButtonDown(WPARAM hit, LPARAM) {
  if (hit != HTCAPTION) return Default();
  RECT before;
  GetWindowRect(hwnd(), &before);
  const LRESULT result = Default();
  RECT after;
  GetWindowRect(hwnd(), &after);
  if (EqualRect(&before, &after)) Route(ID_SHOW_MAIN);
  return result;
}

// The system's own handling of the press would take the release itself, and for a window
// without a real caption make nothing of it.
LRESULT CMini::OnNcRightButtonDown(WPARAM, LPARAM) { return 0; }

// Menu 146 when the right button comes up, its site items named as the site settings name
// them, as in the Albums page's menu. The main window owns it: its routing hands each command
// to the page that owns it, whatever page is shown.
LRESULT CMini::OnNcRightButtonUp(WPARAM, LPARAM) {
  wnd::TrackMenuResourceAtCursor(IDM_MINI, TPM_RIGHTBUTTON, hwnd(),
                                 [](HMENU popup) { SetWebSearchMenuTexts(popup, Site()); });
  return 0;
}

// Wherever a drag or a move put it, the whole window stays in the work area of the monitor it
// is on (or the nearest one), and its place is kept.
LRESULT CMini::OnWindowPosChanged(WPARAM, LPARAM pos) {
  const LRESULT result = Default();
  const UINT flags = reinterpret_cast<const WINDOWPOS*>(pos)->flags;
  if (!m_pPrefs || ((flags & SWP_NOMOVE) && (flags & SWP_NOSIZE)) || !KeepInWorkArea()) return result;
  // Only the user moves a shown window; placing the hidden one at start-up is no news to keep.
  RECT r;
  if (IsWindowVisible(hwnd()) && GetWindowRect(hwnd(), &r)) m_memory.Moved({r.left, r.top, 0, true});
  return result;
}

LRESULT CMini::OnEnterSizeMove(WPARAM, LPARAM) {
  m_memory.BeginDrag();
  return Default();
}

LRESULT CMini::OnExitSizeMove(WPARAM, LPARAM) {
  const LRESULT result = Default();
  RECT r;
  if (m_pPrefs && GetWindowRect(hwnd(), &r)) m_memory.EndDrag({r.left, r.top, 0, true});
  return result;
}

bool CMini::KeepInWorkArea() {
  RECT r;
  if (!GetWindowRect(hwnd(), &r)) return true;
  const ScreenPoint kept = ::KeepInWorkArea({r.left, r.top}, r.right - r.left, r.bottom - r.top, WorkAreaNearest(r));
  if (kept.x == r.left && kept.y == r.top) return true;
  // The move comes back to WM_WINDOWPOSCHANGED, which keeps the new place.
  SetWindowPos(hwnd(), nullptr, kept.x, kept.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return false;
}

bool CMini::KeepPlace(const WindowPlace& place) {
  m_pPrefs->m_nMiniLeft = place.left;
  m_pPrefs->m_nMiniTop = place.top;
  return m_pPrefs->SavePreferences();
}

LRESULT CMini::OnHelp(WPARAM, LPARAM) {
  OpenHelp(hwnd());
  return FALSE;
}

