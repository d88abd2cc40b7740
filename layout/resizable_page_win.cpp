#include "layout/resizable_page_win.h"

const wnd::MessageMap* CResizablePage::GetMessageMap() const {
  static const wnd::MessageMap map(Page::GetMessageMap(), {
      wnd::OnMessage<&CResizablePage::OnSize>(WM_SIZE),
      wnd::OnMessage<&CResizablePage::OnEraseBackground>(WM_ERASEBKGND),
      wnd::OnMessage<&CResizablePage::OnNcDestroy>(WM_NCDESTROY),
  });
  return &map;
}

LRESULT CResizablePage::OnSize(WPARAM, LPARAM) {
  const LRESULT result = Default();
  m_layout.RelayoutChildren();
  return result;
}

LRESULT CResizablePage::OnEraseBackground(WPARAM dc, LPARAM) {
  m_layout.EraseBackground(reinterpret_cast<HDC>(dc));
  return TRUE;
}

LRESULT CResizablePage::OnNcDestroy(WPARAM, LPARAM) {
  m_layout.Clear();
  return Default();
}
