#include "layout/resizable_sheet_win.h"

#include <commctrl.h>

namespace {

constexpr int kTabControl = 12320;
constexpr int kActivePage = 1;

}  // namespace

CResizableSheet::CResizableSheet(std::string caption, HWND parent, int startPage)
    : Sheet(std::move(caption), parent, startPage),
      m_layout(*this, [this](layout::LayoutEntry& entry, const layout::Rect& client) {
        return ArrangeLayoutCallback(entry, client);
      }) {}

const wnd::MessageMap* CResizableSheet::GetMessageMap() const {
  static const wnd::MessageMap map(Sheet::GetMessageMap(), {
      wnd::OnMessage<&CResizableSheet::OnCreate>(WM_CREATE),
      wnd::OnSize<&CResizableSheet::OnSize>(),
      wnd::OnMessage<&CResizableSheet::OnGetMinMaxInfo>(WM_GETMINMAXINFO),
      wnd::OnMessage<&CResizableSheet::OnEraseBackground>(WM_ERASEBKGND),
      wnd::OnMessage<&CResizableSheet::OnNcDestroy>(WM_NCDESTROY),
      wnd::OnMessage<&CResizableSheet::OnSetCurSel>(PSM_SETCURSEL),
      wnd::OnNotify<&CResizableSheet::OnTabChanged>(kTabControl, TCN_SELCHANGE),
  });
  return &map;
}

// The sheet is made with a fixed dialog frame; it gets a sizing border with the same
// client area.
LRESULT CResizableSheet::OnCreate(WPARAM, LPARAM) {
  const LRESULT result = Default();
  RECT r;
  GetClientRect(hwnd(), &r);
  const LONG_PTR style = (GetWindowLongPtrA(hwnd(), GWL_STYLE) & ~static_cast<LONG_PTR>(DS_MODALFRAME)) |
                         WS_POPUP | WS_THICKFRAME;
  SetWindowLongPtrA(hwnd(), GWL_STYLE, style);
  AdjustWindowRectEx(&r, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_EXSTYLE)));
  SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return result;
}

// The first page is laid out on the tab area at once, before the initial rectangle is taken:
// what a page measures until then is its base, at the sheet's smallest size.
BOOL CResizableSheet::OnInitDialog() {
  const BOOL result = Sheet::OnInitDialog();
  const HWND tab = GetDlgItem(kTabControl);
  m_layout.AnchorChild(tab, layout::kTopLeft, layout::kBottomRight);
  m_layout.AnchorByCallback(kActivePage);
  SetWindowLongPtrA(tab, GWL_STYLE, GetWindowLongPtrA(tab, GWL_STYLE) | WS_CLIPSIBLINGS);
  m_layout.RelayoutChildren();
  GetWindowRect(hwnd(), &m_rcInitial);
  return result;
}

int CResizableSheet::ExtraHeight() const {
  RECT r;
  if (!IsLaidOut() || !GetWindowRect(hwnd(), &r)) return 0;
  return (r.bottom - r.top) - (m_rcInitial.bottom - m_rcInitial.top);
}

// The active page lies exactly on the tab control's display area.
bool CResizableSheet::ArrangeLayoutCallback(layout::LayoutEntry& entry, const layout::Rect& client) {
  if (entry.callbackId != kActivePage) return false;
  const HWND page = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
  const HWND tab = GetDlgItem(kTabControl);
  const layout::LayoutEntry* tabEntry = m_layout.Find(tab);
  if (!IsWindow(page) || !tabEntry) return false;
  RECT display = layout::ToRECT(layout::Place(tabEntry->placement, client));
  ::SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  entry.child = reinterpret_cast<layout::ChildId>(page);
  entry.placement = layout::AnchorAt(client.Width(), client.Height(),
                                     {display.left - client.left, display.top - client.top,
                                      display.right - client.left, display.bottom - client.top},
                                     layout::kTopLeft, layout::kBottomRight);
  return true;
}

// Size types 3 and 4: another window was restored or maximised; this one did not change.
// Minimised, the window has no client area to lay out: the children keep their places (and
// the Albums page the stored height) until it is restored.
void CResizableSheet::OnSize(UINT sizeType, int, int) {
  Default();
  if (sizeType != SIZE_MAXSHOW && sizeType != SIZE_MAXHIDE && sizeType != SIZE_MINIMIZED) {
    m_layout.RelayoutChildren();
  }
}

LRESULT CResizableSheet::OnGetMinMaxInfo(WPARAM, LPARAM info) {
  const LRESULT result = Default();
  if (m_rcInitial.top != -1) {
    auto& limits = *reinterpret_cast<MINMAXINFO*>(info);
    const LONG width = m_rcInitial.right - m_rcInitial.left;
    limits.ptMinTrackSize = {width, m_rcInitial.bottom - m_rcInitial.top};
    limits.ptMaxTrackSize.x = width;
  }
  return result;
}

LRESULT CResizableSheet::OnEraseBackground(WPARAM dc, LPARAM) {
  m_layout.EraseBackground(reinterpret_cast<HDC>(dc));
  return TRUE;
}

LRESULT CResizableSheet::OnNcDestroy(WPARAM, LPARAM) {
  m_layout.Clear();
  return Default();
}

// The page that became active is laid out once the change is complete.
LRESULT CResizableSheet::OnTabChanged(NMHDR&) {
  PostMessageA(hwnd(), WM_SIZE, 0, 0);
  return Default();
}

LRESULT CResizableSheet::OnSetCurSel(WPARAM, LPARAM) {
  PostMessageA(hwnd(), WM_SIZE, 0, 0);
  return Default();
}
