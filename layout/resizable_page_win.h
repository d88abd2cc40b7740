#pragma once
// The base of the main window's pages: a property page with a layout engine of its own,
// arranged whenever the page's size changes.
#include "layout/window_layout_win.h"
#include "wnd/sheet.h"

class CResizablePage : public wnd::Page {
 public:
  explicit CResizablePage(UINT templateId) : Page(templateId), m_layout(*this) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  // Pages that move controls of their own call this first.
  void OnSize(UINT sizeType, int width, int height);
  // The sheet has laid its pages out at its first size and taken that as its smallest; a
  // page's size until then is its base. True for a page outside a resizable sheet.
  bool IsSheetLaidOut() const;

  layout::WindowLayout m_layout;

 private:
  LRESULT OnEraseBackground(WPARAM dc, LPARAM);
  LRESULT OnNcDestroy(WPARAM, LPARAM);
};
