/*
 * Gives a property page its own layout engine: each size change runs the default handler and then
 * rearranges the children, and background erases go through the engine.
 */
#include "layout/resizable_page_win.h"

#include "layout/resizable_sheet_win.h"

const wnd::MessageMap* CResizablePage::GetMessageMap() const {
  static const wnd::MessageMap map(Page::GetMessageMap(), {
      wnd::OnSize<&CResizablePage::OnSize>(),
      wnd::OnMessage<&CResizablePage::OnEraseBackground>(WM_ERASEBKGND),
      wnd::OnMessage<&CResizablePage::OnNcDestroy>(WM_NCDESTROY),
  });
  return &map;
}

void CResizablePage::OnSize(UINT, int, int) {
  Default();
  m_layout.RelayoutChildren();
}

bool CResizablePage::IsSheetLaidOut() const {
  const auto* sheet = dynamic_cast<const CResizableSheet*>(wnd::Window::FromHandle(GetParent(hwnd())));
  return !sheet || sheet->IsLaidOut();
}

LRESULT CResizablePage::OnEraseBackground(WPARAM dc, LPARAM) {
  m_layout.EraseBackground(reinterpret_cast<HDC>(dc));
  // A nonzero return reports the background as erased, so the default erase does not run after the
  // engine's.
  return TRUE;
}

LRESULT CResizablePage::OnNcDestroy(WPARAM, LPARAM) {
  m_layout.Clear();
  return Default();
}
