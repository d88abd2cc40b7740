#pragma once
// The base of the main window: a property sheet whose height the user can change. The tab
// control and the active page follow the window; it never gets smaller than it was made,
// nor wider or narrower.
#include "layout/window_layout_win.h"
#include "wnd/sheet.h"

class CResizableSheet : public wnd::Sheet {
 public:
  CResizableSheet(std::string caption, HWND parent, int startPage);
  // The initial rectangle is taken: the pages have been laid out at the sheet's first size.
  bool IsLaidOut() const { return m_rcInitial.top != -1; }
  // How much taller than its first size the window is now; 0 until it is laid out.
  int ExtraHeight() const;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  // The base initialisation, then the initial rectangle and the layout.
  BOOL OnInitDialog() override;

 private:
  LRESULT OnCreate(WPARAM, LPARAM);
  void OnSize(UINT sizeType, int width, int height);
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);
  LRESULT OnEraseBackground(WPARAM dc, LPARAM);
  LRESULT OnNcDestroy(WPARAM, LPARAM);
  LRESULT OnTabChanged(NMHDR&);
  LRESULT OnSetCurSel(WPARAM, LPARAM);
  bool ArrangeLayoutCallback(layout::LayoutEntry& entry, const layout::Rect& client);

  layout::WindowLayout m_layout;
  // The window at dialog initialisation; its top is -1 until then.
  RECT m_rcInitial{0, -1, 0, 0};
};
